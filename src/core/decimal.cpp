#include "core/decimal.h"

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/assay.h"

namespace vorn {

namespace {

// Room for any double in fixed notation: 309 digits before the point, 324 after it.
constexpr int kFixedTextSize = 700;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a text from its start; past its end it gives '\0', as a C string would.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) {}
    char at(std::size_t offset = 0) const {
        return position_ + offset < text_.size() ? text_[position_ + offset] : '\0';
    }
    void skip(std::size_t count = 1) { position_ += count; }
    std::size_t position() const { return position_; }
    const char* pointer() const { return text_.data() + position_; }

  private:
    std::string_view text_;
    std::size_t position_ = 0;
};

void skip_blanks(Cursor& p) {
    while (p.at() == ' ' || p.at() == '\t') {
        p.skip();
    }
}

// A sign, when one is there: true for '-'.
bool take_sign(Cursor& p) {
    const char c = p.at();
    if (c == '+' || c == '-') {
        p.skip();
        return c == '-';
    }
    return false;
}

void skip_digits(Cursor& p) {
    while (is_digit(p.at())) {
        p.skip();
    }
}

// Moves past the decimal number at the cursor (digits, an optional point and decimals);
// false, with the cursor where it was, when there is none.
bool take_mantissa(Cursor& p) {
    const std::size_t start = p.position();
    skip_digits(p);
    const bool had_digits = p.position() != start;
    if (p.at() == '.' && (had_digits || is_digit(p.at(1)))) {
        p.skip();
        skip_digits(p);
    }
    return p.position() != start;
}

// Moves past an exponent ("e5", "E-3") when one follows; true when it is negative.
bool take_exponent(Cursor& p) {
    if (p.at() != 'e' && p.at() != 'E') {
        return false;
    }
    std::size_t length = 1;
    bool negative = false;
    if (p.at(1) == '+' || p.at(1) == '-') {
        negative = p.at(1) == '-';
        length = 2;
    }
    if (!is_digit(p.at(length))) {
        return false;
    }
    p.skip(length);
    skip_digits(p);
    return negative;
}

}  // namespace

bool starts_with_digit(const char* text) {
    return is_digit(text[0]);
}

double leading_double(const char* text) {
    return leading_double(std::string_view(text));
}

double leading_double(std::string_view text) {
    Cursor p(text);
    skip_blanks(p);
    const bool negative = take_sign(p);
    // Only the decimal shape is taken, so that no hexadecimal, "inf" or "nan" can be read;
    // from_chars, which ignores the locale, converts it.
    const char* start = p.pointer();
    if (!take_mantissa(p)) {
        return 0.0;
    }
    const bool exponent_negative = take_exponent(p);
    double value = 0.0;
    const auto result = std::from_chars(start, p.pointer(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        value = exponent_negative ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

int leading_int(const char* text) {
    return leading_int(std::string_view(text));
}

int leading_int(std::string_view text) {
    Cursor p(text);
    skip_blanks(p);
    const bool negative = take_sign(p);
    // A negative number goes one further than a positive one: INT_MIN reads as itself.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    for (; is_digit(p.at()); p.skip()) {
        if (value < limit) {
            value = value * 10 + (p.at() - '0');
        }
    }
    if (value > limit) {
        value = limit;
    }
    return static_cast<int>(negative ? -value : value);
}

namespace {

// The sign and digits of a command-line number, or false when the text is not one.
bool split_plain_number(std::string_view text, bool decimals_allowed, bool& negative,
                        std::string_view& digits) {
    Cursor p(text);
    negative = take_sign(p);
    const std::size_t start = p.position();
    if (decimals_allowed) {
        take_mantissa(p);
    } else {
        skip_digits(p);
    }
    if (p.position() == start || p.position() != text.size()) {
        return false;
    }
    digits = text.substr(start);
    return true;
}

}  // namespace

std::optional<double> plain_decimal(std::string_view text) {
    bool negative = false;
    std::string_view digits;
    if (!split_plain_number(text, true, negative, digits)) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                        std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        return std::nullopt;
    }
    // "-0" is the number 0, not the negative zero a printf would show as "-0.000000".
    return negative && value != 0.0 ? -value : value;
}

std::optional<long long> plain_whole_number(std::string_view text) {
    bool negative = false;
    std::string_view digits;
    if (!split_plain_number(text, false, negative, digits)) {
        return std::nullopt;
    }
    unsigned long long magnitude = 0;
    const auto result =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, 10);
    constexpr auto kMost = static_cast<unsigned long long>(LLONG_MAX);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() ||
        magnitude > kMost) {
        return std::nullopt;
    }
    const auto value = static_cast<long long>(magnitude);
    return negative ? -value : value;
}

std::string fixed_decimals(double value, int decimals) {
    std::string text;
    append_fixed_decimals(text, value, decimals);
    return text;
}

namespace {

// The number of hundredths in |value| (below 1e15), rounded as printf rounds: to the nearest,
// a tie (an exact half, as in 0.125) to the even one. It is worked out exactly from the
// double's bits, value = mantissa x 2^exponent, so it is the same as to_chars' rounding,
// which the reports would otherwise pay for millions of times over (its arbitrary precision
// costs several times this).
std::uint64_t exact_hundredths(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(std::fabs(value));
    const auto biased_exponent = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;  // a subnormal number's
    if (biased_exponent != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased_exponent - 1075;
    }
    // Below 2^60, and for a value below 1e15 (2^50) shifted left below 2^57.
    const std::uint64_t scaled = mantissa * 100;
    if (exponent >= 0) {
        return scaled << exponent;
    }
    const int shift = -exponent;
    if (shift >= 64) {
        return 0;  // scaled is less than half of 2^shift
    }
    const std::uint64_t whole = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return rest > half || (rest == half && (whole & 1) != 0) ? whole + 1 : whole;
}

// "%.2f" of a finite value below 1e15 into `digits`; the end of what was written.
char* two_decimals_text(double value, char* digits, char* end) {
    const std::uint64_t hundredths = exact_hundredths(value);
    char* at = digits;
    if (std::signbit(value)) {
        *at++ = '-';  // as printf writes -0.001 and -0.0: "-0.00"
    }
    at = std::to_chars(at, end, hundredths / 100).ptr;
    *at++ = '.';
    *at++ = static_cast<char>('0' + hundredths % 100 / 10);
    *at++ = static_cast<char>('0' + hundredths % 10);
    return at;
}

}  // namespace

void append_fixed_decimals(std::string& text, double value, int decimals, std::size_t width) {
    // to_chars rounds exactly as printf does, and no locale changes its point.
    char digits[kFixedTextSize];
    std::size_t length = 0;
    if (decimals == 2 && std::isfinite(value) && std::fabs(value) < kLargestStoredNumber) {
        length = static_cast<std::size_t>(two_decimals_text(value, digits, digits + sizeof digits) -
                                          digits);
    } else {
        const auto result = std::to_chars(digits, digits + sizeof digits, value,
                                          std::chars_format::fixed, decimals);
        length = result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - digits) : 0;
    }
    if (length < width) {
        text.append(width - length, ' ');
    }
    text.append(digits, length);
}

std::string right_aligned(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

std::string six_decimals(double value) {
    return fixed_decimals(value, 6);
}

bool shows_as_zero_with_six_decimals(double value) {
    if (std::fabs(value) >= 0.000001) {
        return false;  // the common case, without writing the number out
    }
    const std::string text = six_decimals(value);
    return text == "0.000000" || text == "-0.000000";
}

double as_six_decimals(double value) {
    // A whole number that a double holds exactly is its own six-decimal text.
    constexpr double kExactWholeNumbers = 9007199254740992.0;  // 2 to the 53rd
    if (std::fabs(value) < kExactWholeNumbers && value == std::trunc(value)) {
        return value;
    }
    return leading_double(six_decimals(value));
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
