// A table of text as spreadsheets and instruments write it: a header row and rows of fields,
// split at any delimiter, numbers written with a decimal point or a decimal comma. The
// counter export reader and the other readers of such tables share it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assay.h"

namespace vorn {

enum class ExportDelimiter { kAuto, kComma, kSemicolon, kTab, kBlanks };
enum class ExportDecimal { kAuto, kPoint, kComma };

struct TextTableRow {
    int line = 0;
    std::vector<std::string> fields;  // UTF-8, blanks trimmed
};

struct TextTable {
    std::vector<std::string> header;  // the header row's names (the first non-empty line)
    int header_line = 0;
    std::vector<TextTableRow> rows;                // up to the first empty line or the end
    ExportDecimal decimal = ExportDecimal::kAuto;  // the mark the numbers show, if known
};

// Reads the table from a file's bytes (any of the encodings the counter export reader
// takes). With kAuto the header row's delimiter splits every row (a tab, else a semicolon,
// else a comma, else runs of blanks), and the decimal mark is the one the rows' numbers
// show (kAuto when they show none or both). An error (naming the line) when the text holds
// no header row or a quoted field is not closed.
Parsed<TextTable> read_text_table(std::string_view bytes, const std::string& file_name,
                                  ExportDelimiter delimiter = ExportDelimiter::kAuto,
                                  ExportDecimal decimal = ExportDecimal::kAuto);

// The delimiter given, or with kAuto the one the line shows (a tab, else a semicolon, else a
// comma, else '\0' for runs of blanks).
char delimiter_of(ExportDelimiter delimiter, std::string_view line);

// A field as a number written with `decimal`, nullopt when the field is not a number.
// A sign and an exponent are allowed. Thousands separators are read where they cannot be
// the decimal mark: every group after the first has three digits, and the separator is a
// comma with a decimal point ("1,234.5", "12,345"), a point with a decimal comma
// ("1.234,5"), or a blank or no-break space with either ("1 234,5"). With kAuto a field that
// reads as two different numbers is no number ("1,234"), except that a point followed by
// three digits is a decimal point ("83.970") unless the file shows a decimal comma.
std::optional<double> table_number(std::string_view field, ExportDecimal decimal);

// The decimal mark a field shows: kPoint or kComma when it reads as a number only with that
// mark ("12.5" a point, "9,99" and "1.234,5" a comma), kAuto otherwise ("1,234", "7", "x").
ExportDecimal decimal_shown(std::string_view field);

}  // namespace vorn
