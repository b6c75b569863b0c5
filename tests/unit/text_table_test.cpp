// Reading a table of text: the header row, the rows up to the first empty line, any
// delimiter, any encoding, and numbers written with a decimal point or a decimal comma.
#include "core/text_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vorn::ExportDecimal;
using vorn::ExportDelimiter;

// Checks how read_text_table splits bytes into a header and rows, how it reports the decimal mark
// it found, and how table_number and decimal_shown judge single fields. This helper puts each
// field in brackets, so that one string comparison shows both where fields were split and whether
// blanks were left on them.
std::string joined(const std::vector<std::string>& fields) {
    std::string text;
    for (const std::string& field : fields) {
        text += "[" + field + "]";
    }
    return text;
}

TEST(TextTable, HeaderRowsAndTheirLines) {
    const auto parsed = vorn::read_text_table(
        "\n  \nGene ; Factor\r\nSEPT2; 1,25\r\n\"a;b\" ;2\r\n\r\nnot;read\r\n", "norm.csv");
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    const vorn::TextTable& table = *parsed.value;
    EXPECT_EQ(table.header_line, 3);
    EXPECT_EQ(joined(table.header), "[Gene][Factor]");
    // Stops here on a wrong count, because the rows are indexed below.
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].line, 4);
    EXPECT_EQ(joined(table.rows[0].fields), "[SEPT2][1,25]");
    EXPECT_EQ(table.rows[1].line, 5);
    // Quotes keep the semicolon inside the field, and the blank between the closing quote and the
    // delimiter is dropped.
    EXPECT_EQ(joined(table.rows[1].fields), "[a;b][2]");
    // The mark comes from "1,25": two digits after the comma cannot be a thousands group.
    EXPECT_EQ(table.decimal, ExportDecimal::kComma);
}

TEST(TextTable, DelimitersEncodingsAndDecimalMarks) {
    const struct {
        const char* what;
        // The UTF-16 cases pass their length, since a string built from the bare literal would end
        // at its first zero byte: 2 bytes of mark and 8 units make 18. Their literals are split
        // before a digit that follows \0, which would otherwise be read as part of the octal
        // escape.
        std::string bytes;
        ExportDelimiter delimiter;
        std::string header;
        std::string first_row;
        // kAuto means that no field settled the mark, as when the commas are all delimiters.
        ExportDecimal decimal;
    } cases[] = {
        {"tabs", "a\tb\n1.5\t2\n", ExportDelimiter::kAuto, "[a][b]", "[1.5][2]",
         ExportDecimal::kPoint},
        {"runs of blanks", "  a   b\n 1   2,5\n", ExportDelimiter::kAuto, "[a][b]", "[1][2,5]",
         ExportDecimal::kComma},
        {"commas, no mark shown", "a,b\n1,2\n", ExportDelimiter::kAuto, "[a][b]", "[1][2]",
         ExportDecimal::kAuto},
        {"delimiter given", "a;x,b\n1;2,3\n", ExportDelimiter::kComma, "[a;x][b]", "[1;2][3]",
         ExportDecimal::kAuto},
        {"UTF-16 LE with a mark",
         std::string("\xFF\xFE"
                     "a\0;\0b\0\n\0"
                     "1\0;\0\xE4\0\n\0",
                     18),
         ExportDelimiter::kAuto, "[a][b]", "[1][\xC3\xA4]", ExportDecimal::kAuto},
        {"UTF-16 BE without a mark",
         std::string("\0a\0;\0b\0\n\0"
                     "1\0;\0"
                     "2",
                     14),
         ExportDelimiter::kAuto, "[a][b]", "[1][2]", ExportDecimal::kAuto},
        {"Latin-1", "Name;x\nM\xFCller;1\n", ExportDelimiter::kAuto, "[Name][x]",
         "[M\xC3\xBCller][1]", ExportDecimal::kAuto},
    };
    for (const auto& c : cases) {
        const auto parsed = vorn::read_text_table(c.bytes, "t.txt", c.delimiter);
        ASSERT_TRUE(parsed.ok()) << c.what << ": " << vorn::describe(parsed.error);
        EXPECT_EQ(joined(parsed.value->header), c.header) << c.what;
        // The first row is read next, so an empty table has to end the test here.
        ASSERT_FALSE(parsed.value->rows.empty()) << c.what;
        EXPECT_EQ(joined(parsed.value->rows[0].fields), c.first_row) << c.what;
        EXPECT_EQ(parsed.value->decimal, c.decimal) << c.what;
    }
    // A mark given by the caller stands, even though "2,5" would show a comma.
    const auto given = vorn::read_text_table("a;b\n1;2,5\n", "t.txt", ExportDelimiter::kAuto,
                                             ExportDecimal::kPoint);
    ASSERT_TRUE(given.ok());
    EXPECT_EQ(given.value->decimal, ExportDecimal::kPoint);
}

TEST(TextTable, Refusals) {
    auto parsed = vorn::read_text_table("\n\n", "t.txt");
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error), "t.txt:3: no header row: the file is empty");
    parsed = vorn::read_text_table("a,b\n1,\"2\n3\n", "t.txt");
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error), "t.txt:2: a quoted field is not closed");
}

// The mark that is not the decimal one may only group thousands, in full threes: with a point,
// "1,234,567" is a number, but "1234,567" and "1,234,56" are not. Under kAuto, "1,234" is refused
// because it could be 1234 or 1.234, while "9,99" has one reading. "83.970" is still taken as
// 83.97: a single point counts as decimal there.
TEST(TextTable, NumbersWithEitherMark) {
    const struct {
        const char* field;
        ExportDecimal decimal;
        // Empty when the field as a whole is not a number; a valid start such as the 12 of "12 a"
        // is not enough.
        std::optional<double> value;
    } cases[] = {
        {"12.5", ExportDecimal::kPoint, 12.5},
        {" -3e2 ", ExportDecimal::kPoint, -300},
        {"1,234.5", ExportDecimal::kPoint, 1234.5},
        {"12,345", ExportDecimal::kPoint, 12345},
        {"1,234,567", ExportDecimal::kPoint, 1234567},
        {"1 234.5", ExportDecimal::kPoint, 1234.5},
        {"12,34", ExportDecimal::kPoint, std::nullopt},
        {"1234,567", ExportDecimal::kPoint, std::nullopt},
        {"1,234,56", ExportDecimal::kPoint, std::nullopt},
        {"1,5", ExportDecimal::kPoint, std::nullopt},
        {"9,99", ExportDecimal::kComma, 9.99},
        {"1.234,5", ExportDecimal::kComma, 1234.5},
        {"1 234,5", ExportDecimal::kComma, 1234.5},
        {"1\xC2\xA0"
         "234,5",
         ExportDecimal::kComma, 1234.5},
        {"1.234", ExportDecimal::kComma, 1234},
        {"1.5", ExportDecimal::kComma, std::nullopt},
        {"1 234.5", ExportDecimal::kComma, std::nullopt},
        {"83.970", ExportDecimal::kAuto, 83.97},
        {"1,234", ExportDecimal::kAuto, std::nullopt},
        {"9,99", ExportDecimal::kAuto, 9.99},
        {"1,234.5", ExportDecimal::kAuto, 1234.5},
        {"7", ExportDecimal::kAuto, 7},
        {"", ExportDecimal::kAuto, std::nullopt},
        {"-", ExportDecimal::kAuto, std::nullopt},
        {"1e", ExportDecimal::kAuto, std::nullopt},
        {"0x10", ExportDecimal::kAuto, std::nullopt},
        {"inf", ExportDecimal::kAuto, std::nullopt},
        {"12 a", ExportDecimal::kAuto, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vorn::table_number(c.field, c.decimal), c.value) << c.field;
    }
    EXPECT_EQ(vorn::decimal_shown("12.5"), ExportDecimal::kPoint);
    EXPECT_EQ(vorn::decimal_shown("9,99"), ExportDecimal::kComma);
    // With both marks present, the last one is the decimal mark.
    EXPECT_EQ(vorn::decimal_shown("1.234,5"), ExportDecimal::kComma);
    EXPECT_EQ(vorn::decimal_shown("1,234"), ExportDecimal::kAuto);
    // Three digits after a lone mark could be a thousands group, so neither this nor "1,234" shows
    // a mark, although table_number accepts a lone point under kAuto.
    EXPECT_EQ(vorn::decimal_shown("1.234"), ExportDecimal::kAuto);
    EXPECT_EQ(vorn::decimal_shown("12"), ExportDecimal::kAuto);
}

}  // namespace
