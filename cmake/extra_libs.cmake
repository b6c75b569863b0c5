# The printer layer loads libcups with dlopen when the first report is printed (see
# src/platform/printer_cups.cpp), so VORN is compiled against the CUPS headers only and
# links just what dlopen needs. Debian's libcups2-dev ships cups-config but not always a
# pkg-config file, so both are tried for the compiler flags.
pkg_check_modules(CUPS QUIET cups)
if(CUPS_FOUND)
    target_include_directories(vorn_lib PRIVATE ${CUPS_INCLUDE_DIRS})
    target_compile_options(vorn_lib PRIVATE ${CUPS_CFLAGS_OTHER})
else()
    find_program(CUPS_CONFIG cups-config REQUIRED)
    execute_process(COMMAND ${CUPS_CONFIG} --cflags OUTPUT_VARIABLE CUPS_CFLAGS
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(CUPS_CFLAGS UNIX_COMMAND "${CUPS_CFLAGS}")
    target_compile_options(vorn_lib PRIVATE ${CUPS_CFLAGS})
endif()
target_link_libraries(vorn_lib PUBLIC ${CMAKE_DL_LIBS})
