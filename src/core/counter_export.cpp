#include "core/counter_export.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/decimal.h"
#include "core/dos_text.h"
#include "core/text_encoding.h"

namespace vorn {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kUnknownHeader = "?????";
// The counts columns counters write, in the order they are looked for.
constexpr std::string_view kCountsColumns[] = {"CPM", "CPMA", "CCPM1", "CPM1"};
constexpr std::string_view kNameColumns[] = {"SAMPLE", "NAME", "SAMPLE NAME"};
// Columns that name a sample by its place in the counter. P# is the protocol number on
// tube counters, the same on every row, so it is taken only when nothing else is there.
constexpr std::string_view kPositionColumns[] = {"POS", "S#", "VIAL", "WNAME", "POSITION", "P#"};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Column names are compared ignoring case and the blanks around them.
bool same_column(std::string_view a, std::string_view b) {
    a = trimmed(a);
    b = trimmed(b);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return upper(x) == upper(y); });
}

// The export's text as UTF-8, without a byte-order mark; text that is not UTF-8 is Latin-1.
std::string decoded_text(std::string_view bytes) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    return is_utf8(bytes) ? std::string(bytes) : latin1_to_utf8(bytes);
}

// ---- Splitting the text into lines and fields ---------------------------------------------

// Walks the text with the line count: CR LF, LF and CR each end a line.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}
    bool at_end() const { return position_ >= text_.size(); }
    char peek() const { return text_[position_]; }
    int line() const { return line_; }
    bool at_line_end() const { return peek() == '\n' || peek() == '\r'; }
    // Moves past the line end at the cursor.
    void take_line_end() {
        if (peek() == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') {
            ++position_;
        }
        ++position_;
        ++line_;
    }
    char take() { return text_[position_++]; }
    // The rest of the current line, without its line end, and the cursor past it.
    std::string_view rest_of_line() {
        const std::size_t start = position_;
        while (!at_end() && !at_line_end()) {
            ++position_;
        }
        const std::string_view line = text_.substr(start, position_ - start);
        if (!at_end()) {
            take_line_end();
        }
        return line;
    }

  private:
    std::string_view text_;
    std::size_t position_ = 0;
    int line_ = 1;
};

// The delimiter as a character; '\0' for runs of blanks.
char delimiter_char(ExportDelimiter delimiter) {
    switch (delimiter) {
        case ExportDelimiter::kComma:
            return ',';
        case ExportDelimiter::kSemicolon:
            return ';';
        case ExportDelimiter::kTab:
            return '\t';
        default:
            return '\0';
    }
}

// The delimiter a line shows: a tab, else a semicolon, else a comma, else runs of blanks.
char delimiter_of_line(std::string_view line) {
    for (const char c : {'\t', ';', ','}) {
        if (line.find(c) != std::string_view::npos) {
            return c;
        }
    }
    return '\0';
}

struct Record {
    int line = 0;  // where it begins
    std::vector<std::string> fields;
    bool empty = false;  // nothing but blanks on the line
};

// Reads one record from the cursor: fields split at `delimiter` ('\0': runs of blanks),
// quoted as RFC 4180 does (a quoted field may hold delimiters, doubled quotes and line
// ends). Within one line only when `one_line`: an open quote then ends with the line.
// False when a quoted field is still open at the end of the text.
bool read_record(Scanner& scanner, char delimiter, bool one_line, Record& record) {
    record = Record{scanner.line(), {}, false};
    const bool blanks = delimiter == '\0';
    bool any_text = false;
    std::string field;
    bool field_started = false;
    const auto end_field = [&] {
        record.fields.push_back(field);
        field.clear();
        field_started = false;
    };
    while (!scanner.at_end() && !scanner.at_line_end()) {
        const char c = scanner.take();
        if (blanks && is_blank(c)) {
            if (field_started) {
                end_field();
            }
            continue;
        }
        if (!blanks && c == delimiter) {
            end_field();
            any_text = true;
            continue;
        }
        if (!is_blank(c)) {
            any_text = true;
        }
        if (c == '"' && trimmed(field).empty()) {
            field.clear();
            field_started = true;
            // The quoted part, up to the quote that is not doubled.
            for (;;) {
                if (scanner.at_end()) {
                    return one_line;
                }
                if (scanner.at_line_end()) {
                    if (one_line) {
                        break;
                    }
                    scanner.take_line_end();
                    field += '\n';
                    continue;
                }
                const char q = scanner.take();
                if (q != '"') {
                    field += q;
                } else if (!scanner.at_end() && scanner.peek() == '"') {
                    field += scanner.take();
                } else {
                    break;
                }
            }
            continue;
        }
        field += c;
        field_started = true;
    }
    if (!scanner.at_end()) {
        scanner.take_line_end();
    }
    if (field_started || (!blanks && !record.fields.empty())) {
        end_field();
    }
    if (!any_text) {
        record.empty = true;
        record.fields.clear();
    }
    return true;
}

// ---- The header row --------------------------------------------------------------------

struct Header {
    int line = 0;
    char delimiter = '\0';
    std::vector<std::string> fields;
    std::size_t counts_column = 0;
};

std::optional<std::size_t> find_column(const std::vector<std::string>& fields,
                                       std::string_view name) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (same_column(fields[i], name)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> counts_column(const std::vector<std::string>& fields,
                                         const ExportOptions& options) {
    if (!options.cpm_column.empty()) {
        return find_column(fields, options.cpm_column);
    }
    for (const std::string_view name : kCountsColumns) {
        if (const auto column = find_column(fields, name)) {
            return column;
        }
    }
    return std::nullopt;
}

// The first line that holds the counts column; the scanner then stands after it.
bool find_header(Scanner& scanner, const ExportOptions& options, Header& header) {
    while (!scanner.at_end()) {
        const int line = scanner.line();
        Scanner probe = scanner;
        const std::string_view text = probe.rest_of_line();
        const char delimiter = options.delimiter == ExportDelimiter::kAuto
                                   ? delimiter_of_line(text)
                                   : delimiter_char(options.delimiter);
        Scanner line_scanner = scanner;
        Record record;
        read_record(line_scanner, delimiter, true, record);
        scanner = probe;
        if (const auto column = counts_column(record.fields, options)) {
            header = Header{line, delimiter, std::move(record.fields), *column};
            return true;
        }
    }
    return false;
}

// ---- The rows ---------------------------------------------------------------------------

struct Row {
    int line = 0;
    std::string name;  // UTF-8, as the export has it
    std::string counts_text;
    double counts = 0.0;
};

// Counts as a plain decimal number with the given mark (a sign and an exponent allowed);
// nothing when the field is not such a number.
std::optional<double> counts_value(std::string_view field, char mark) {
    std::string text;
    std::size_t i = 0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        if (field[i] == '-') {
            text += '-';
        }
        ++i;
    }
    bool digits = false;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
        text += field[i++];
        digits = true;
    }
    if (i < field.size() && field[i] == mark) {
        text += '.';
        ++i;
        while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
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
        bool exponent_digits = false;
        while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
            text += field[i++];
            exponent_digits = true;
        }
        if (!exponent_digits) {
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

// A decimal comma: counts such as 1234,5 in a table whose delimiter is not a comma.
bool written_with_decimal_comma(const std::vector<Row>& rows, char delimiter) {
    if (delimiter == ',') {
        return false;
    }
    return std::any_of(rows.begin(), rows.end(), [](const Row& row) {
        return row.counts_text.find(',') != std::string::npos;
    });
}

std::optional<std::size_t> names_column(const Header& header, const ExportOptions& options,
                                        FileError& error, const std::string& file_name) {
    if (!options.name_column.empty()) {
        const auto column = find_column(header.fields, options.name_column);
        if (!column) {
            error = FileError{file_name, header.line,
                              "the header has no column " + options.name_column};
        }
        return column;
    }
    for (const std::string_view name : kNameColumns) {
        if (const auto column = find_column(header.fields, name)) {
            return column;
        }
    }
    for (const std::string_view name : kPositionColumns) {
        if (const auto column = find_column(header.fields, name)) {
            return column;
        }
    }
    return std::nullopt;
}

class ExportReader {
  public:
    ExportReader(const std::string& file_name, const ExportOptions& options)
        : file_name_(file_name), options_(options) {}

    Parsed<CounterExport> read(std::string_view bytes) {
        const std::string text = decoded_text(bytes);
        Scanner scanner(text);
        std::vector<Row> rows;
        Parsed<CounterExport> parsed;
        if (!find_header(scanner, options_, header_)) {
            fail(scanner.line(),
                 "no header row with the counts column (" + counts_column_names() + ")");
        } else if (read_rows(scanner, rows) && read_counts(rows) && assign_names(rows) &&
                   build_assay(rows)) {
            parsed.value = std::move(result_);
            return parsed;
        }
        parsed.error = error_;
        return parsed;
    }

  private:
    bool fail(int line, std::string what) {
        error_ = FileError{file_name_, line, std::move(what)};
        return false;
    }
    void note(int line, std::string what) { result_.notes.push_back({line, std::move(what)}); }

    std::string counts_column_names() const {
        if (!options_.cpm_column.empty()) {
            return options_.cpm_column;
        }
        return "CPM, CPMA, CCPM1 or CPM1";
    }

    // The table's rows up to its end; rows without counts are left out with a note.
    bool read_rows(Scanner& scanner, std::vector<Row>& rows) {
        const auto names = names_column(header_, options_, error_, file_name_);
        if (!options_.name_column.empty() && !names) {
            return false;
        }
        int end_line = scanner.line();
        while (!scanner.at_end()) {
            Record record;
            if (!read_record(scanner, header_.delimiter, false, record)) {
                return fail(record.line, "a quoted field is not closed");
            }
            end_line = scanner.line();
            if (record.empty || record.fields.size() < header_.fields.size()) {
                end_line = record.line;
                break;
            }
            const std::string counts(trimmed(record.fields[header_.counts_column]));
            if (counts.empty() || counts == "-") {
                note(record.line, "no counts; the row is skipped");
                continue;
            }
            Row row{record.line, "", counts, 0.0};
            if (!options_.protocol) {
                row.name = names ? std::string(trimmed(record.fields[*names]))
                                 : "S" + std::to_string(rows.size() + 1);
            }
            rows.push_back(std::move(row));
        }
        if (rows.empty()) {
            return fail(end_line, "the table has no rows with counts");
        }
        return true;
    }

    bool read_counts(std::vector<Row>& rows) {
        const bool comma = options_.decimal == ExportDecimal::kComma ||
                           (options_.decimal == ExportDecimal::kAuto &&
                            written_with_decimal_comma(rows, header_.delimiter));
        for (Row& row : rows) {
            const auto value = counts_value(row.counts_text, comma ? ',' : '.');
            if (!value) {
                return fail(row.line, "the counts \"" + row.counts_text + "\" are not a number" +
                                          (comma ? " (with a decimal comma)" : ""));
            }
            if (!(*value > 0.0) || *value > kMaxCounts || shows_as_zero_with_six_decimals(*value)) {
                return fail(row.line, "the counts " + row.counts_text +
                                          " are not above 0 and at most 220000");
            }
            row.counts = *value;
        }
        return true;
    }

    bool assign_names(std::vector<Row>& rows) {
        if (!options_.protocol) {
            return true;
        }
        const std::vector<std::string>& names = options_.protocol->names;
        if (names.size() != rows.size()) {
            return fail(header_.line, "the protocol has " + std::to_string(names.size()) +
                                          " names but the table has " +
                                          std::to_string(rows.size()) + " rows with counts");
        }
        return true;
    }

    // A text of the export or the command line as a field of a results file: code page 437,
    // without blanks around it, cut to its capacity.
    std::string field_text(std::string_view utf8, std::size_t capacity, int line,
                           const char* what) {
        int replaced = 0;
        std::string text = utf8_to_cp437(trimmed(utf8), &replaced);
        if (replaced > 0) {
            note(line, std::string(what) + ": " + std::to_string(replaced) +
                           " character(s) that code page 437 lacks became ?");
        }
        if (text.size() > capacity) {
            text.resize(capacity);
            note(line, std::string(what) + " cut to " + std::to_string(capacity) + " characters");
        }
        return std::string(trimmed(text));
    }

    bool build_samples(const std::vector<Row>& rows) {
        Assay& assay = result_.assay;
        std::optional<std::string> blank_name;
        if (options_.blank_sample) {
            blank_name = field_text(*options_.blank_sample, kNameLength, 0, "--blank-sample");
        }
        double blank_sum = 0.0;
        int blank_rows = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            const std::string name = options_.protocol
                                         ? options_.protocol->names[i]
                                         : field_text(row.name, kNameLength, row.line, "the name");
            const bool protocols_basal_row =
                options_.protocol && static_cast<int>(i) + 1 == options_.protocol->basal_level;
            if (blank_name && name == *blank_name) {
                if (protocols_basal_row && !options_.basal) {
                    return fail(row.line, "the protocol's basal level is a row of the blank");
                }
                blank_sum += row.counts;
                ++blank_rows;
                continue;
            }
            if (protocols_basal_row) {
                // The protocol counts its entries with the blank's rows among them.
                protocol_basal_entry_ = static_cast<int>(assay.samples.size()) + 1;
            }
            if (is_end_line(name)) {
                return fail(row.line, "a name beginning with ENDHER would end the sample list");
            }
            if (assay.samples.size() == kMaxSamples) {
                return fail(row.line, "more than 100 samples");
            }
            assay.samples.push_back(Sample{name, row.counts});
        }
        if (blank_name) {
            if (blank_rows == 0) {
                return fail(header_.line, "no row is named " + *options_.blank_sample);
            }
            assay.blank_cpm = blank_sum / blank_rows;
        } else {
            assay.blank_cpm = options_.blank_cpm.value_or(0.0);
        }
        if (assay.samples.empty()) {
            return fail(header_.line, "the table has no samples besides the blank");
        }
        return true;
    }

    bool choose_basal() {
        Assay& assay = result_.assay;
        if (!options_.basal) {
            if (!options_.protocol) {
                return fail(header_.line, "no basal level: --basal or a protocol names it");
            }
            // A basal level that names no row is kept as the protocol has it, as the
            // full-screen program keeps it.
            assay.basal_level =
                protocol_basal_entry_ > 0 ? protocol_basal_entry_ : options_.protocol->basal_level;
            return true;
        }
        const std::string_view basal = trimmed(*options_.basal);
        const int count = static_cast<int>(assay.samples.size());
        if (!basal.empty() &&
            std::all_of(basal.begin(), basal.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const int entry = leading_int(basal);
            if (entry < 1 || entry > count) {
                return fail(header_.line, "--basal " + std::string(basal) + ": there are " +
                                              std::to_string(count) + " samples");
            }
            assay.basal_level = entry;
            return true;
        }
        const std::string name = field_text(basal, kNameLength, 0, "--basal");
        for (int i = 0; i < count; ++i) {
            if (assay.samples[static_cast<std::size_t>(i)].name == name) {
                assay.basal_level = i + 1;
                return true;
            }
        }
        return fail(header_.line, "no sample is named " + std::string(basal));
    }

    std::string header_field(const std::optional<std::string>& option,
                             const std::string* from_protocol, const char* what) {
        if (option) {
            return field_text(*option, kCellLineLength, 0, what);
        }
        if (from_protocol != nullptr) {
            return *from_protocol;
        }
        return kUnknownHeader;
    }

    bool build_assay(const std::vector<Row>& rows) {
        if (!build_samples(rows) || !choose_basal()) {
            return false;
        }
        const Protocol* protocol = options_.protocol ? &*options_.protocol : nullptr;
        result_.assay.cell_line = header_field(
            options_.cell_line, protocol ? &protocol->cell_line : nullptr, "--cell-line");
        result_.assay.target =
            header_field(options_.target, protocol ? &protocol->target : nullptr, "--target");
        return true;
    }

    const std::string& file_name_;
    const ExportOptions& options_;
    Header header_;
    int protocol_basal_entry_ = 0;  // the protocol's basal row as an entry of the list
    FileError error_;
    CounterExport result_;
};

}  // namespace

Parsed<CounterExport> read_counter_export(std::string_view bytes, const std::string& file_name,
                                          const ExportOptions& options) {
    return ExportReader(file_name, options).read(bytes);
}

}  // namespace vorn
