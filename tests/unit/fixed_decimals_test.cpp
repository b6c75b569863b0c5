// Numbers with two decimals, as the reports print them: the same text as printf's "%.2f"
// in the C locale, rounding included (to the nearest, an exact half to the even digit).
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/decimal.h"

namespace {

std::string printf_two_decimals(double value) {
    char text[512];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

TEST(FixedDecimals, TwoDecimalsAreWhatPrintfWrites) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.00"},
        {-0.0, "-0.00"},
        {-0.001, "-0.00"},  // rounds to zero and keeps its sign
        {0.125, "0.12"},    // an exact half: to the even digit
        {0.375, "0.38"},
        {-0.625, "-0.62"},
        {2.675, "2.67"},  // just below 2.675 as a double
        {0.005, "0.01"},  // just above 0.005 as a double
        {1.005, "1.00"},
        {123456.785, "123456.79"},
        {999999999999999.875, "999999999999999.88"},
        {999999999999999.625, "999999999999999.62"},
        {1e15, "1000000000000000.00"},
        {1e20, "100000000000000000000.00"},
        {-1e20, "-100000000000000000000.00"},
        {4.9406564584124654e-324, "0.00"},  // the smallest subnormal number
        {HUGE_VAL, "inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorn::fixed_decimals(c.value, 2), c.text) << c.value;
    }
}

TEST(FixedDecimals, EveryThousandthAndEighthIsWhatPrintfWrites) {
    ASSERT_NE(std::setlocale(LC_NUMERIC, "C"), nullptr);
    for (int k = -50000; k <= 50000; ++k) {
        for (const double value : {k / 1000.0, k / 8.0, k * 1234.5678901}) {
            ASSERT_EQ(vorn::fixed_decimals(value, 2), printf_two_decimals(value)) << value;
        }
    }
}

TEST(FixedDecimals, AppendedRightAlignedInTheWidth) {
    std::string text = "x";
    vorn::append_fixed_decimals(text, 3.14159, 2, 10);
    vorn::append_fixed_decimals(text, -1234567.891, 2, 5);
    vorn::append_fixed_decimals(text, 0.5, 3, 6);
    EXPECT_EQ(text, "x      3.14-1234567.89 0.500");
}

}  // namespace
