// Lets the compiler check printf-style formats against their arguments.
#pragma once

#define VORN_PRINTF(format_index, first_argument) \
    __attribute__((format(printf, format_index, first_argument)))
