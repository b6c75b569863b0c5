# The hardening Debian builds its own packages with (dpkg-buildflags with hardening=+all):
# a stack protector and stack-clash probes, libc calls checked for overflows where the code
# is optimised, a global offset table that is resolved at start and then read-only, and a
# position-independent executable.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    add_compile_options(-fcf-protection)
endif()
# _FORTIFY_SOURCE needs the optimiser, and the sanitizers check the same calls themselves.
# Undefined first, in case the compiler already defines it at another level.
if(NOT VORN_SANITIZE AND NOT VORN_FUZZ)
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE>"
                        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>")
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
