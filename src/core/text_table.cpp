#include "core/text_table.h"

#include <charconv>

#include "core/export_text.h"

namespace vorn {

namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the thousands separator at `at` (a blank, a no-break space, or the other
// character of `mark`); 0 when there is none.
std::size_t separator_length(const char* at, const char* end, char mark) {
    if (at == end) {
        return 0;
    }
    const char c = *at;
    if (c == ' ' || (c == ',' && mark == '.') || (c == '.' && mark == ',')) {
        return 1;
    }
    return end - at >= 2 && at[0] == kNoBreakSpace[0] && at[1] == kNoBreakSpace[1] ? 2 : 0;
}

// The characters of a number as from_chars reads them, kept without allocating (a number
// never has more characters than the field it is written in).
class NumberText {
  public:
    static constexpr std::size_t kCapacity = 64;
    void add(char c) { text_[size_++] = c; }
    const char* begin() const { return text_; }
    const char* end() const { return text_ + size_; }

  private:
    char text_[kCapacity];  // only the first size_ are read: left unset, as room
    std::size_t size_ = 0;
};

// The number written with the decimal mark `mark`, or nothing. The field is walked by
// pointer: this runs for every field of every table.
std::optional<double> number_with_mark(std::string_view field, char mark) {
    if (field.size() > NumberText::kCapacity) {
        return std::nullopt;
    }
    NumberText text;
    const char* at = field.data();
    const char* const end = at + field.size();
    const auto take_digits = [&] {
        std::size_t digits = 0;
        while (at != end && is_digit(*at)) {
            text.add(*at++);
            ++digits;
        }
        return digits;
    };
    if (at != end && (*at == '+' || *at == '-')) {
        if (*at == '-') {
            text.add('-');
        }
        ++at;
    }
    bool digits = false;
    std::size_t group = 0;  // digits of the current group of the whole part
    const char* separator = nullptr;
    std::size_t separator_size = 0;
    for (;;) {
        group = take_digits();
        digits = digits || group > 0;
        const std::size_t length = separator_length(at, end, mark);
        if (length == 0 || group == 0) {
            break;
        }
        // A separator after the first group of one to three digits, and the same separator
        // before each following group of exactly three.
        if (separator == nullptr) {
            if (group > 3) {
                return std::nullopt;
            }
            separator = at;
            separator_size = length;
        } else if (length != separator_size ||
                   std::string_view(at, length) != std::string_view(separator, length) ||
                   group != 3) {
            return std::nullopt;
        }
        at += length;
    }
    if (separator != nullptr && group != 3) {
        return std::nullopt;
    }
    if (at != end && *at == mark) {
        text.add('.');
        ++at;
        digits = take_digits() > 0 || digits;
    }
    if (!digits) {
        return std::nullopt;
    }
    if (at != end && (*at == 'e' || *at == 'E')) {
        text.add(*at++);
        if (at != end && (*at == '+' || *at == '-')) {
            text.add(*at++);
        }
        if (take_digits() == 0) {
            return std::nullopt;
        }
    }
    if (at != end) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto result = std::from_chars(text.begin(), text.end(), value);
    if (result.ec != std::errc() || result.ptr != text.end()) {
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

// A field without a point, a comma or a blank (nor the first byte of a no-break space)
// reads the same whatever the decimal mark: nothing in it can be a mark or a thousands
// separator.
bool mark_free(std::string_view field) {
    return field.find_first_of(". ,\xC2") == std::string_view::npos;
}

}  // namespace

char delimiter_of(ExportDelimiter delimiter, std::string_view line) {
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

std::optional<double> table_number(std::string_view field, ExportDecimal decimal) {
    field = trimmed(field);
    if (mark_free(field)) {
        return number_with_mark(field, '.');
    }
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
    if (mark_free(field)) {
        return ExportDecimal::kAuto;
    }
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
        delimiter_mark = delimiter_of(delimiter, cursor.peek_line());
        if (!read_record(cursor, delimiter_mark, false, record)) {
            parsed.error = FileError{file_name, record.line, "a quoted field is not closed"};
            return parsed;
        }
        if (!record.empty) {
            trim_fields(record.fields);
            table.header = std::move(record.fields);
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
        trim_fields(record.fields);
        table.rows.push_back(TextTableRow{record.line, std::move(record.fields)});
    }
    table.decimal = decimal != ExportDecimal::kAuto ? decimal : decimal_of_rows(table.rows);
    parsed.value = std::move(table);
    return parsed;
}

}  // namespace vorn
