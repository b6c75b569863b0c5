#include "core/text_table.h"

#include <charconv>

#include "core/export_text.h"

namespace vorn {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The thousands separator at `at` (a blank, a no-break space, or `mark`'s other character)
// and its length; 0 when there is none.
std::size_t separator_length(std::string_view field, std::size_t at, char mark) {
    if (at >= field.size()) {
        return 0;
    }
    const char c = field[at];
    if (c == ' ' || (c == ',' && mark == '.') || (c == '.' && mark == ',')) {
        return 1;
    }
    return field.substr(at, kNoBreakSpace.size()) == kNoBreakSpace ? kNoBreakSpace.size() : 0;
}

// The number written with the decimal mark `mark`, or nothing.
std::optional<double> number_with_mark(std::string_view field, char mark) {
    std::string text;
    std::size_t i = 0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        if (field[i] == '-') {
            text += '-';
        }
        ++i;
    }
    std::size_t group = 0;  // digits of the current group of the whole part
    std::string_view separator;
    bool digits = false;
    for (;;) {
        while (i < field.size() && is_digit(field[i])) {
            text += field[i++];
            ++group;
            digits = true;
        }
        const std::size_t length = separator_length(field, i, mark);
        if (length == 0 || group == 0) {
            break;
        }
        // A separator after the first group of one to three digits, and the same separator
        // before each following group of exactly three.
        if (separator.empty()) {
            if (group > 3) {
                return std::nullopt;
            }
            separator = field.substr(i, length);
        } else if (field.substr(i, length) != separator || group != 3) {
            return std::nullopt;
        }
        i += length;
        group = 0;
    }
    if (!separator.empty() && group != 3) {
        return std::nullopt;
    }
    if (i < field.size() && field[i] == mark) {
        text += '.';
        ++i;
        while (i < field.size() && is_digit(field[i])) {
            text += field[i++];
            digits = true;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        text += field[i++];
        if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
            text += field[i++];
        }
        const std::size_t exponent_start = i;
        while (i < field.size() && is_digit(field[i])) {
            text += field[i++];
        }
        if (i == exponent_start) {
            return std::nullopt;
        }
    }
    if (i != field.size()) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The decimal mark most of the rows' numbers show; kAuto when none does, or some show one
// mark and some the other.
ExportDecimal decimal_of_rows(const std::vector<TextTableRow>& rows) {
    bool point = false;
    bool comma = false;
    for (const TextTableRow& row : rows) {
        for (const std::string& field : row.fields) {
            const ExportDecimal shown = decimal_shown(field);
            point = point || shown == ExportDecimal::kPoint;
            comma = comma || shown == ExportDecimal::kComma;
        }
    }
    if (point == comma) {
        return ExportDecimal::kAuto;
    }
    return point ? ExportDecimal::kPoint : ExportDecimal::kComma;
}

char delimiter_char(ExportDelimiter delimiter, std::string_view line) {
    switch (delimiter) {
        case ExportDelimiter::kComma:
            return ',';
        case ExportDelimiter::kSemicolon:
            return ';';
        case ExportDelimiter::kTab:
            return '\t';
        case ExportDelimiter::kBlanks:
            return '\0';
        case ExportDelimiter::kAuto:
            break;
    }
    return delimiter_of_line(line);
}

std::vector<std::string> trimmed_fields(std::vector<std::string>&& fields) {
    for (std::string& field : fields) {
        const std::string_view kept = trimmed(field);
        if (kept.size() != field.size()) {
            field = std::string(kept);
        }
    }
    return std::move(fields);
}

}  // namespace

std::optional<double> table_number(std::string_view field, ExportDecimal decimal) {
    field = trimmed(field);
    switch (decimal) {
        case ExportDecimal::kPoint:
            return number_with_mark(field, '.');
        case ExportDecimal::kComma:
            return number_with_mark(field, ',');
        case ExportDecimal::kAuto:
            break;
    }
    const auto point = number_with_mark(field, '.');
    const auto comma = number_with_mark(field, ',');
    if (point && comma && *point != *comma) {
        // "83.970" is a number with three decimals; "1,234" could be either.
        if (field.find(',') != std::string_view::npos) {
            return std::nullopt;
        }
        return point;
    }
    return point ? point : comma;
}

ExportDecimal decimal_shown(std::string_view field) {
    field = trimmed(field);
    const bool point = number_with_mark(field, '.').has_value();
    const bool comma = number_with_mark(field, ',').has_value();
    if (point == comma) {
        return ExportDecimal::kAuto;
    }
    return point ? ExportDecimal::kPoint : ExportDecimal::kComma;
}

Parsed<TextTable> read_text_table(std::string_view bytes, const std::string& file_name,
                                  ExportDelimiter delimiter, ExportDecimal decimal) {
    const std::string text = decoded_export_text(bytes);
    TextCursor cursor(text);
    Parsed<TextTable> parsed;
    TextTable table;
    char delimiter_mark = '\0';
    Record record;
    while (!cursor.at_end()) {
        delimiter_mark = delimiter_char(delimiter, cursor.peek_line());
        if (!read_record(cursor, delimiter_mark, false, record)) {
            parsed.error = FileError{file_name, record.line, "a quoted field is not closed"};
            return parsed;
        }
        if (!record.empty) {
            table.header = trimmed_fields(std::move(record.fields));
            table.header_line = record.line;
            break;
        }
    }
    if (table.header_line == 0) {
        parsed.error = FileError{file_name, cursor.line(), "no header row: the file is empty"};
        return parsed;
    }
    while (!cursor.at_end()) {
        if (!read_record(cursor, delimiter_mark, false, record)) {
            parsed.error = FileError{file_name, record.line, "a quoted field is not closed"};
            return parsed;
        }
        if (record.empty) {
            break;
        }
        table.rows.push_back(TextTableRow{record.line, trimmed_fields(std::move(record.fields))});
    }
    table.decimal = decimal != ExportDecimal::kAuto ? decimal : decimal_of_rows(table.rows);
    parsed.value = std::move(table);
    return parsed;
}

}  // namespace vorn
