// Numbers as VORN reads them from typed text and files and writes them into files: decimal
// only, with a point, whatever the user's locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// True when the text begins with a decimal digit, the test every typed number must pass.
bool starts_with_digit(const char* text);

// The value of the leading decimal number (digits, an optional point and decimals, an
// optional exponent), after optional blanks and a sign. The rest of the text is ignored;
// text without a number gives 0.0. Decimal only: "0x10" is 0, "inf" and "nan" are no
// numbers. A number too large for a double reads as HUGE_VAL.
double leading_double(const char* text);
double leading_double(std::string_view text);

// The value of the leading decimal digits (after optional blanks and a sign), clamped to
// the range of an int. Text without digits gives 0.
int leading_int(const char* text);
int leading_int(std::string_view text);

// A number as a person writes it on a command line, and nothing else: an optional sign,
// decimal digits, and (for plain_decimal only) a point with more digits. Leading zeros mean
// nothing ("0300" is 300) and "-0" is 0; hexadecimal, octal, an exponent, "inf", "nan",
// blanks around the number and the empty text are no numbers (std::nullopt), nor is a number
// too large for the type.
std::optional<double> plain_decimal(std::string_view text);
std::optional<long long> plain_whole_number(std::string_view text);

// The number as "%.*f" writes it in the C locale (`decimals` decimals, rounded exactly as
// printf rounds, "-" before a negative one), whatever the process's locale.
std::string fixed_decimals(double value, int decimals);
// Appends the same text right-aligned in `width` columns ("%*.*f"), without a string of its
// own: the batch reports write millions of these.
void append_fixed_decimals(std::string& text, double value, int decimals, std::size_t width = 0);
// The text right-aligned in `width` columns, as printf's "%*s" pads it.
std::string right_aligned(std::string text, std::size_t width);

// The number as "%f" writes it, six decimals ("250.000000").
std::string six_decimals(double value);
// True when "%f" writes the number as 0.000000 (or -0.000000), so that reading it back
// gives 0.0.
bool shows_as_zero_with_six_decimals(double value);
// The number as a file would give it back: rounded to six decimals.
double as_six_decimals(double value);

// The shortest plain decimal text ("0.33", "250", "0.0000001") that reads back as the same
// double: no exponent, a point as the decimal mark.
std::string shortest_decimal(double value);

// The counts kept for a number typed as counts: above 220000 the too-many marker, at or
// below 0 (and so small that a results file would hold it as 0) the unusable marker.
double counts_to_keep(double typed);

}  // namespace vorn
