// Small text helpers shared by the prompts and the file readers.
#pragma once

#include <cstddef>
#include <cstring>

#include "core/decimal.h"

// The number readers of typed text, shared with the file formats.
using vorn::leading_double;
using vorn::leading_int;
using vorn::starts_with_digit;

// Copies text into a fixed field, cutting it to the field's capacity.
template <std::size_t N>
void copy_field(char (&field)[N], const char* text) {
    std::size_t i = 0;
    for (; i + 1 < N && text[i] != '\0'; ++i) {
        field[i] = text[i];
    }
    field[i] = '\0';
}
