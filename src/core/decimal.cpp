#include "core/decimal.h"

#include <charconv>
#include <climits>
#include <cmath>

#include "core/assay.h"

namespace vorn {

namespace {

// Room for any double in fixed notation: 309 digits before the point, 324 after it.
constexpr int kFixedTextSize = 700;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

const char* skip_blanks(const char* p) {
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    return p;
}

// The end of the decimal number that begins at `p` (digits, an optional point and decimals),
// or `p` itself when there is none.
const char* end_of_mantissa(const char* p) {
    const char* start = p;
    while (is_digit(*p)) {
        ++p;
    }
    const bool had_digits = p != start;
    if (*p == '.' && (had_digits || is_digit(p[1]))) {
        ++p;
        while (is_digit(*p)) {
            ++p;
        }
    }
    return p;
}

// The end of an exponent at `p` ("e5", "E-3"), or `p` when none follows; `negative` tells
// its sign.
const char* end_of_exponent(const char* p, bool& negative) {
    negative = false;
    if (*p != 'e' && *p != 'E') {
        return p;
    }
    const char* e = p + 1;
    if (*e == '+' || *e == '-') {
        negative = *e == '-';
        ++e;
    }
    if (!is_digit(*e)) {
        negative = false;
        return p;
    }
    while (is_digit(*e)) {
        ++e;
    }
    return e;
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
    // Only the decimal shape is taken, so that no hexadecimal, "inf" or "nan" can be read;
    // from_chars, which ignores the locale, converts it.
    const char* start = p;
    p = end_of_mantissa(p);
    if (p == start) {
        return 0.0;
    }
    bool exponent_negative = false;
    p = end_of_exponent(p, exponent_negative);
    double value = 0.0;
    const auto result = std::from_chars(start, p, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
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
        if (value < INT_MAX) {
            value = value * 10 + (*p - '0');
        }
    }
    if (value > INT_MAX) {
        value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

std::string six_decimals(double value) {
    // to_chars rounds exactly as "%f" does, and no locale changes its point.
    char text[kFixedTextSize];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
}

bool shows_as_zero_with_six_decimals(double value) {
    const std::string text = six_decimals(value);
    return text == "0.000000" || text == "-0.000000";
}

double as_six_decimals(double value) {
    return leading_double(six_decimals(value).c_str());
}

std::string shortest_decimal(double value) {
    char text[kFixedTextSize];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
}

double counts_to_keep(double typed) {
    double value = typed;
    if (value > kMaxCounts) {
        value = kTooManyCounts;
    }
    // A count that a results file would hold as 0.000000 would end the list when the file
    // is loaded again, losing the samples after it: it is as unusable as 0.
    if (value <= 0.0 || shows_as_zero_with_six_decimals(value)) {
        value = kUnusableCounts;
    }
    return value;
}

}  // namespace vorn
