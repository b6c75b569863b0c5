# Installation and the Debian package: the program, its manual page, and the copyright and
# changelog files every Debian package carries, laid out as Debian policy asks.
include(GNUInstallDirs)

# Every directory in the package is rwxr-xr-x whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(VORN_DOC_FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The copyright file in Debian's machine-readable format, made from LICENSE so that the
# licence is written down once: the copyright line and the permission notice under it.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE VORN_LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" VORN_COPYRIGHT_LINE "${VORN_LICENSE}")
set(VORN_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${VORN_LICENSE}" "Permission is hereby granted" VORN_PERMISSION_START)
string(SUBSTRING "${VORN_LICENSE}" ${VORN_PERMISSION_START} -1 VORN_PERMISSION)
string(STRIP "${VORN_PERMISSION}" VORN_PERMISSION)
# In a copyright file the text is indented by one blank, and an empty line is a lone ".".
string(REPLACE "\n\n" "\n.\n" VORN_PERMISSION "${VORN_PERMISSION}")
string(REPLACE "\n" "\n " VORN_PERMISSION "${VORN_PERMISSION}")
configure_file(${PROJECT_SOURCE_DIR}/doc/copyright.in ${VORN_GENERATED_DIR}/copyright @ONLY)

# Manual pages and the changelog are installed compressed with gzip -9n (no name or time
# stamp inside, so that the same sources give the same package).
function(vorn_gzip source output)
    add_custom_command(OUTPUT ${output}
                       COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" sh ${source} ${output}
                       DEPENDS ${source}
                       COMMENT "Compressing ${source}"
                       VERBATIM)
endfunction()
vorn_gzip(${PROJECT_SOURCE_DIR}/doc/vorn.1 ${VORN_GENERATED_DIR}/vorn.1.gz)
vorn_gzip(${PROJECT_SOURCE_DIR}/doc/changelog ${VORN_GENERATED_DIR}/changelog.gz)
add_custom_target(vorn_docs ALL DEPENDS ${VORN_GENERATED_DIR}/vorn.1.gz
                                        ${VORN_GENERATED_DIR}/changelog.gz)

install(TARGETS vorn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compiler's .comment section, as Debian's
# own packaging does: it is of no use at run time.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vorn\"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
install(FILES ${VORN_GENERATED_DIR}/vorn.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        PERMISSIONS ${VORN_DOC_FILE_PERMISSIONS})
install(FILES ${VORN_GENERATED_DIR}/copyright ${VORN_GENERATED_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} PERMISSIONS ${VORN_DOC_FILE_PERMISSIONS})
install(FILES ${PROJECT_SOURCE_DIR}/doc/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vorn
        PERMISSIONS ${VORN_DOC_FILE_PERMISSIONS})

# A Debian package whose dependencies are the runtime libraries vorn links (shlibdeps finds
# them) and libcups2, which vorn loads only when it prints, out of shlibdeps's sight. 1.7.0
# is the version libcups2's symbols file gives for the functions the printer layer calls.
# The package's version is the project version.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorn)
set(CPACK_PACKAGE_VENDOR "VORN")
set(CPACK_PACKAGE_CONTACT "VORN developers <vorn@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "works up the counts of a CAT reporter assay")
# One paragraph, its lines joined by line feeds: a CMake list would join them with ";".
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "VORN is a full-screen terminal program for molecular-biology labs. It computes"
       "the toluene-corrected and blank-corrected counts and the times-fold over the"
       "basal sample of a CAT reporter assay, shows them, prints a report through CUPS,"
       "and keeps results and protocol files.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Like libcups2, the libraries of the typeset report are loaded only when the first PDF is
# made: cairo 1.16 has the PDF metadata, librsvg 2.52 the intrinsic size in pixels. The
# report is set in DejaVu Sans Mono, which fontconfig finds at run time; libpaper names the
# system's paper where it is installed (else the locale's paper is used).
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2 (>= 1.7.0)" "libcairo2 (>= 1.16)"
       "libpango-1.0-0" "libpangocairo-1.0-0" "librsvg2-2 (>= 2.52)" "libglib2.0-0"
       "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpaper1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
