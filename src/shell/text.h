// Small text helpers shared by the prompts and the file readers.
#pragma once

#include <cstddef>
#include <cstring>

// True when the text begins with a decimal digit, the test every typed number must pass.
bool starts_with_digit(const char* text);

// The value of the leading decimal number (digits, an optional point and decimals, an
// optional exponent), after optional blanks and a sign. The rest of the text is ignored;
// text without a number gives 0.0. Decimal only: "0x10" is 0, and no locale changes the
// decimal point. A number too large for a double reads as HUGE_VAL.
double leading_double(const char* text);

// The value of the leading decimal digits (after optional blanks and a sign), clamped to
// the range of an int. Text without digits gives 0.
int leading_int(const char* text);

// Copies text into a fixed field, cutting it to the field's capacity.
template <std::size_t N>
void copy_field(char (&field)[N], const char* text) {
    std::size_t i = 0;
    for (; i + 1 < N && text[i] != '\0'; ++i) {
        field[i] = text[i];
    }
    field[i] = '\0';
}
