// Numbers as VORN reads them from typed text and files and writes them into files: decimal
// only, with a point, whatever the user's locale.
#pragma once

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
