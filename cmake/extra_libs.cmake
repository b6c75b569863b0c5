# The printer layer prints through libcups. Debian's libcups2-dev ships cups-config but
# not always a pkg-config file, so both are tried.
pkg_check_modules(CUPS QUIET IMPORTED_TARGET cups)
if(CUPS_FOUND)
    target_link_libraries(vorn_lib PUBLIC PkgConfig::CUPS)
else()
    find_program(CUPS_CONFIG cups-config REQUIRED)
    execute_process(COMMAND ${CUPS_CONFIG} --cflags OUTPUT_VARIABLE CUPS_CFLAGS
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CUPS_CONFIG} --libs OUTPUT_VARIABLE CUPS_LIBS
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(CUPS_CFLAGS UNIX_COMMAND "${CUPS_CFLAGS}")
    separate_arguments(CUPS_LIBS UNIX_COMMAND "${CUPS_LIBS}")
    target_compile_options(vorn_lib PRIVATE ${CUPS_CFLAGS})
    target_link_libraries(vorn_lib PUBLIC ${CUPS_LIBS})
endif()
