/*
 * Reads a number from the front of a text and ignores whatever follows it. Both readers skip
 * spaces and tabs, note the sign and apply it at the end. Neither reports an error: a text without
 * a number gives 0, so a caller that must tell the two apart has to check first.
 */
#include "shell/text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

const char* skip_blanks(const char* p) {
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    return p;
}

}  // namespace

bool starts_with_digit(const char* text) {
    return is_digit(text[0]);
}

double leading_double(const char* text) {
    const char* p = skip_blanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Take only the decimal shape ourselves, so that no hexadecimal, "inf" or "nan" can
    // be read, then let from_chars (which ignores the locale) convert it.
    const char* start = p;
    while (is_digit(*p)) {
        ++p;
    }
    const bool had_digits = p != start;
    // A point needs a digit on one side: "5." and ".5" are numbers, a lone "." gives 0.
    if (*p == '.' && (had_digits || is_digit(p[1]))) {
        ++p;
        while (is_digit(*p)) {
            ++p;
        }
    }
    if (p == start) {
        return 0.0;
    }
    bool exponent_negative = false;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') {
            exponent_negative = *e == '-';
            ++e;
        }
        // Without digits after it the exponent is not taken, so "2e+" reads as 2.
        if (is_digit(*e)) {
            while (is_digit(*e)) {
                ++e;
            }
            p = e;
        } else {
            exponent_negative = false;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(start, p, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves value unchanged when out of range, so the exponent's sign decides:
        // 1e-999 gives 0, 1e999 gives HUGE_VAL.
        value = exponent_negative ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

int leading_int(const char* text) {
    const char* p = skip_blanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    for (; is_digit(*p); ++p) {
        // Stops adding digits at INT_MAX, so value cannot overflow: "99999999999" stops at
        // 9999999999 and is then cut to 2147483647. The negative limit is -2147483647.
        if (value < INT_MAX) {
            value = value * 10 + (*p - '0');
        }
    }
    if (value > INT_MAX) {
        value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}
