// Row tables: a header row that names the counts column, then one row per sample, fields
// split at a delimiter, at runs of blanks, or in fixed-width columns.
#include <algorithm>

#include "core/export_layout.h"

namespace vorn {

namespace {

// The most header names a refusal lists.
constexpr std::size_t kNamesListed = 12;
constexpr std::size_t kNameShown = 24;

// How many fields of text a line holds (as many as fields_of_line gives that are not empty,
// quotes aside), counted without making them.
std::size_t field_count(std::string_view line, char delimiter) {
    if (delimiter == '\0') {
        return word_count(line);
    }
    std::size_t fields = 0;
    bool text = false;  // in the current field
    for (const char c : line) {
        if (c == delimiter) {
            fields += text ? 1 : 0;
            text = false;
        } else if (!is_blank(c)) {
            text = true;
        }
    }
    return fields + (text ? 1 : 0);
}

struct Header {
    int line = 0;
    char delimiter = '\0';
    std::vector<std::string> names;
    std::size_t counts = 0;
    bool fixed = false;
    std::vector<FixedColumn> columns;  // of a fixed-width table
};

// The header's counts column: the option's number, or found by name.
std::optional<std::size_t> counts_column_of(const std::vector<std::string>& names,
                                            const ExportOptions& options) {
    if (const auto number = counts_column_number(options)) {
        return *number <= names.size() ? std::optional<std::size_t>(*number - 1) : std::nullopt;
    }
    return find_counts_column(names, options);
}

// Refused when no line names the counts column: the names on the most table-like line (the
// one with the most fields), so that the user sees what --cpm-column can pick.
FileError no_counts_column(std::string_view text, const std::string& file_name,
                           const ExportOptions& options, int table_like_line) {
    TextCursor cursor(text);
    int best_line = 0;
    std::string_view best_content;
    std::size_t most_fields = 0;
    while (!cursor.at_end()) {
        const int line = cursor.line();
        const std::string_view content = cursor.take_line();
        if (table_like_line > 0) {
            // Known already: only its fields are wanted.
            if (line == table_like_line) {
                best_line = line;
                best_content = content;
                most_fields = 1;
                break;
            }
            continue;
        }
        const std::size_t fields = table_field_count(content, options);
        if (fields > most_fields) {
            most_fields = fields;
            best_content = content;
            best_line = line;
        }
    }
    std::vector<std::string> best =
        fields_of_line(best_content, line_delimiter(options, best_content));
    best.erase(std::remove(best.begin(), best.end(), std::string()), best.end());
    if (best.empty()) {
        return FileError{file_name, cursor.end_line(),
                         "the export is empty: no table with a counts column (" +
                             counts_column_names(options) + ")"};
    }
    std::string seen;
    for (std::size_t i = 0; i < best.size() && i < kNamesListed; ++i) {
        std::string name = printable_utf8(best[i]);
        if (name.size() > kNameShown) {
            name = name.substr(0, kNameShown) + "...";
        }
        seen += (i > 0 ? ", \"" : "\"") + name + "\"";
    }
    if (best.size() > kNamesListed) {
        seen += ", ...";
    }
    if (!options.cpm_column.empty()) {
        return FileError{file_name, best_line,
                         "no counts column " + printable_utf8(options.cpm_column) +
                             ": the most table-like line has " + seen +
                             "; --cpm-column NAME (or a column's number) picks one"};
    }
    return FileError{file_name, best_line,
                     "no counts column: the most table-like line has " + seen +
                         "; VORN looks for CPM (or Counts/min, Counts per minute), CPMA, "
                         "CCPM1 or CPM1 (any case, units in brackets left out); "
                         "--cpm-column NAME picks one"};
}

// A table in runs of blanks is read in fixed-width columns when its header holds a name
// with a single blank in it or a row holds more words than the header.
bool in_fixed_columns(TextCursor cursor, std::string_view header) {
    if (fixed_columns(header).size() != word_count(header)) {
        return true;
    }
    const std::size_t header_words = word_count(header);
    while (!cursor.at_end()) {
        const std::string_view line = cursor.take_line();
        const std::size_t words = word_count(line);
        if (words == 0) {
            return false;
        }
        if (words > header_words) {
            return true;
        }
    }
    return false;
}

// The fields of a row that hold text: empty fields after the last (a spreadsheet's trailing
// delimiter) do not count.
std::size_t fields_with_text(const std::vector<std::string>& fields) {
    std::size_t count = fields.size();
    while (count > 0 && trimmed(fields[count - 1]).empty()) {
        --count;
    }
    return count;
}

// The row as the export writes it (its first fields), for a message.
std::string shown_row(const std::vector<std::string>& fields, char delimiter) {
    constexpr std::size_t kFieldsShown = 8;
    std::string row;
    const std::size_t count = fields_with_text(fields);
    for (std::size_t i = 0; i < count && i < kFieldsShown; ++i) {
        std::string field = printable_utf8(fields[i]);
        if (field.size() > kNameShown) {
            field = field.substr(0, kNameShown) + "...";
        }
        row += (i > 0 ? std::string(1, delimiter == '\0' ? ' ' : delimiter) : "") + field;
    }
    if (count > kFieldsShown) {
        row += "...";
    }
    // Appended, not "\"" + row: gcc 12 sees an overlap in that which is not there.
    return std::string(1, '"').append(row).append(1, '"');
}

// A whole number followed by a field of digits, in a row split at commas: 512,5 may be the
// counts 512.5 with a decimal comma, split in two. The two fields as the export has them.
std::optional<std::string> split_decimal_comma(const std::vector<std::string>& fields,
                                               char delimiter) {
    if (delimiter != ',') {
        return std::nullopt;
    }
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
        std::string_view whole = fields[i];
        if (!whole.empty() && (whole.front() == '-' || whole.front() == '+')) {
            whole.remove_prefix(1);
        }
        if (all_digits(whole) && all_digits(fields[i + 1])) {
            return fields[i] + "," + fields[i + 1];
        }
    }
    return std::nullopt;
}

// A row with more fields than its header names: in a spreadsheet of a decimal-comma locale
// saved with commas between the columns, 512,5 is two fields, and reading the header's
// columns of it would give the counts 512 without a word. Such a row is refused; other extra
// fields (a column the header leaves unnamed) are passed over with a note.
std::string more_fields_than_the_header(const std::vector<std::string>& fields,
                                        std::size_t header_names, char delimiter) {
    return shown_row(fields, delimiter) + " has " + std::to_string(fields_with_text(fields)) +
           " fields under a header of " + std::to_string(header_names);
}

std::string decimal_comma_advice(const std::string& split) {
    return ": is \"" + split +
           "\" a number with a decimal comma, in a table split at commas? Save the export with "
           "semicolons or tabs between the columns (--delimiter names them, --decimal comma "
           "reads the commas), or put such numbers in quotes";
}

// A line that names what follows it ("PLATES:"), not a row: it ends the table as a footer
// line does, though rows of another kind may follow.
bool is_heading(const std::vector<std::string>& fields) {
    if (fields_with_text(fields) != 1) {
        return false;
    }
    const std::string_view text = trimmed(fields.front());
    return !text.empty() && text.back() == ':';
}

class RowTableReader {
  public:
    RowTableReader(std::string_view text, const std::string& file_name,
                   const ExportOptions& options, int from_line, int table_like_line)
        : text_(text),
          file_name_(file_name),
          options_(options),
          cursor_(text),
          from_line_(from_line),
          table_like_line_(table_like_line) {}

    Parsed<ExportTable> read() {
        Parsed<ExportTable> parsed;
        if (!find_header()) {
            parsed.error = no_counts_column(text_, file_name_, options_, table_like_line_);
        } else if (read_rows()) {
            table_.header_line = header_.line;
            table_.delimiter = header_.delimiter;
            parsed.value = std::move(table_);
        } else {
            parsed.error = error_;
        }
        return parsed;
    }

  private:
    bool fail(int line, std::string what) {
        error_ = FileError{file_name_, line, std::move(what)};
        return false;
    }

    // The first line that opens a row table; the cursor then stands after it.
    bool find_header() {
        if (from_line_ == 0) {
            return false;
        }
        while (!cursor_.at_end() && cursor_.line() < from_line_) {
            cursor_.take_line();
        }
        while (!cursor_.at_end()) {
            const int line = cursor_.line();
            const std::string_view content = cursor_.take_line();
            if (!is_row_header(content, cursor_.peek_line(), options_, line_fields_)) {
                continue;
            }
            header_.line = line;
            header_.delimiter = line_delimiter(options_, content);
            // --layout rows keeps a table in runs of blanks split at each run.
            header_.fixed = options_.layout == ExportLayout::kFixed ||
                            (options_.layout != ExportLayout::kRows && header_.delimiter == '\0' &&
                             in_fixed_columns(cursor_, content));
            if (header_.fixed) {
                header_.columns = fixed_columns(content);
                for (const FixedColumn& column : header_.columns) {
                    header_.names.push_back(column.name);
                }
            } else {
                header_.names = fields_of_line(content, header_.delimiter);
            }
            const auto counts = counts_column_of(header_.names, options_);
            if (counts) {
                header_.counts = *counts;
                header_names_with_text_ =
                    std::max(fields_with_text(header_.names), header_.counts + 1);
                return true;
            }
            header_ = Header{};
        }
        return false;
    }

    // The next row's fields; false at the end of the table (or an error).
    bool next_row(Record& record, int& end_line) {
        if (cursor_.at_end()) {
            end_line = cursor_.end_line();
            return false;
        }
        if (header_.fixed) {
            record.line = cursor_.line();
            const std::string_view line = cursor_.take_line();
            record.fields = fixed_fields(line, header_.columns);
            record.empty = word_count(line) == 0;
        } else if (!read_record(cursor_, header_.delimiter, false, record)) {
            return fail(record.line, "a quoted field is not closed");
        }
        end_line = record.line;
        if (record.empty) {
            return false;
        }
        if (record.fields.size() < header_.names.size()) {
            if (is_heading(record.fields) || !rows_follow()) {
                return false;
            }
            const std::size_t fields = fields_with_text(record.fields);
            return fail(record.line,
                        shown_row(record.fields, header_.delimiter) + " has " +
                            std::to_string(fields) + (fields == 1 ? " field" : " fields") +
                            " under a header of " + std::to_string(header_names_with_text_) +
                            ": the row is broken (a line break in it?) or short, "
                            "and the rows after it would be lost; join or mend "
                            "the row, or put an empty line after the table");
        }
        trim_fields(record.fields);
        return true;
    }

    // A line too short for a row ends the table, as a footer line ("End of run") does. But
    // where full rows follow it again before the next empty line, the line is a row broken by
    // a line break (or a short one), and ending the table there would drop those rows.
    bool rows_follow() {
        constexpr int kLinesLooked = 5;
        TextCursor ahead = cursor_;
        std::vector<std::string_view> fields;
        for (int looked = 0; looked < kLinesLooked && !ahead.at_end(); ++looked) {
            const std::string_view line = ahead.take_line();
            if (word_count(line) == 0) {
                return false;
            }
            line_views(line, header_.delimiter, fields);
            if (fields.size() < header_.names.size()) {
                continue;
            }
            if (is_summary_name(fields.front()) || (names_ && is_summary_name(fields[*names_]))) {
                return false;  // ends the table in any case
            }
            if (is_number(fields[header_.counts])) {
                return true;
            }
        }
        return false;
    }

    // A row longer than its header: refused where a decimal comma may have split the counts,
    // else read with a note (once a table) that the fields beyond the header are passed over.
    bool take_more_fields(const Record& record) {
        const std::string what =
            more_fields_than_the_header(record.fields, header_names_with_text_, header_.delimiter);
        if (options_.decimal != ExportDecimal::kPoint) {
            if (const auto split = split_decimal_comma(record.fields, header_.delimiter)) {
                return fail(record.line, what + decimal_comma_advice(printable_utf8(*split)));
            }
        }
        if (!noted_more_fields_) {
            noted_more_fields_ = true;
            table_.notes.push_back({record.line, what + ": the fields beyond the header's are "
                                                        "passed over (--delimiter names "
                                                        "another delimiter)"});
        }
        return true;
    }

    bool read_rows() {
        bool missing = false;
        const auto names = find_names_column(header_.names, options_, missing);
        names_ = names;
        if (missing) {
            return fail(header_.line,
                        "the header has no column " + printable_utf8(options_.name_column));
        }
        if (names && names_by_position(header_.names, options_)) {
            table_.names_from_position = header_.names[*names];
        }
        table_.numbered = !names;
        Record record;
        int end_line = cursor_.line();
        while (next_row(record, end_line)) {
            const std::vector<std::string>& fields = record.fields;
            const std::string& name = names ? fields[*names] : fields.front();
            if (is_summary_name(name) || is_summary_name(fields.front())) {
                table_.notes.push_back(
                    summary_note(record.line, is_summary_name(name) ? name : fields.front()));
                break;
            }
            if (!header_.fixed && fields_with_text(fields) > header_names_with_text_ &&
                !take_more_fields(record)) {
                return false;
            }
            const std::string& counts = fields[header_.counts];
            if (counts.empty() || counts == "-") {
                table_.notes.push_back({record.line, "no counts; the row is skipped"});
                continue;
            }
            // The row's fields are read afresh for the next row: the entry takes its own.
            ExportEntry entry{record.line, names ? name : numbered_name(table_.entries.size() + 1),
                              std::move(record.fields[header_.counts])};
            table_.entries.push_back(std::move(entry));
        }
        if (error_.line != 0) {
            return false;
        }
        if (table_.entries.empty()) {
            return fail(end_line, "the table has no rows with counts");
        }
        return true;
    }

    std::string_view text_;
    const std::string& file_name_;
    const ExportOptions& options_;
    TextCursor cursor_;
    int from_line_ = 1;
    int table_like_line_ = 0;
    Header header_;
    std::vector<std::string_view> line_fields_;  // room for a line's fields, looking at it
    std::optional<std::size_t> names_;           // the names column, if the header has one
    std::size_t header_names_with_text_ = 0;     // a trailing delimiter's empty name left out
    bool noted_more_fields_ = false;
    ExportTable table_;
    FileError error_;
};

}  // namespace

bool is_row_header(std::string_view line, std::string_view next_line, const ExportOptions& options,
                   std::vector<std::string_view>& names) {
    const auto number = counts_column_number(options);
    if (!number && !may_name_counts(line, options)) {
        return false;
    }
    const char delimiter = line_delimiter(options, line);
    line_views(line, delimiter, names);
    if (!number) {
        return find_counts_column(names, options).has_value() && !is_counts_pair(line, options);
    }
    // A column given by its number: the header is the line above the first number there,
    // and its first row has as many fields, split at the same delimiter.
    if (names.size() < std::max<std::size_t>(*number, 2) || names[*number - 1].empty() ||
        is_number(names[*number - 1]) ||
        (options.delimiter == ExportDelimiter::kAuto &&
         delimiter_of_line(next_line) != delimiter)) {
        return false;
    }
    const std::size_t header_size = names.size();
    line_views(next_line, delimiter, names);
    return names.size() == header_size && is_number(names[*number - 1]) &&
           !is_counts_pair(line, options);
}

Parsed<ExportTable> read_row_table(std::string_view text, const std::string& file_name,
                                   const ExportOptions& options, int from_line,
                                   int table_like_line) {
    return RowTableReader(text, file_name, options, from_line, table_like_line).read();
}

std::size_t table_field_count(std::string_view line, const ExportOptions& options) {
    return field_count(line, line_delimiter(options, line));
}

}  // namespace vorn
