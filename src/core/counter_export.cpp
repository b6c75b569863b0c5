#include "core/counter_export.h"

#include <algorithm>
#include <unordered_map>

#include "core/cp437.h"
#include "core/decimal.h"
#include "core/dos_text.h"
#include "core/export_layout.h"
#include "core/text_encoding.h"

namespace vorn {

namespace {

// Fills the cell line or the target when neither an option nor a protocol gives one.
constexpr const char* kUnknownHeader = "?????";

// The order of the members matters: detected_layout and read_layout fill the first two by position
// and leave table_like_line at 0.
struct Detected {
    ExportLayout layout = ExportLayout::kRows;
    int line = 0;  // where it begins; 0 when nothing was found
    // When nothing was found, the line with the most fields, for the refusal.
    int table_like_line = 0;
};

// The layout the export shows first: a key/value line with counts, a plate grid's header
// or a row table's header. Without any, a row table, whose refusal says what was looked for.
// A line such as "CPM: n/a" (a block's counts key without a number) can be taken for a row
// table's header too: it is one only when no key/value line with counts follows.
Detected detected_layout(std::string_view text, const ExportOptions& options) {
    TextCursor cursor(text);
    Detected none;
    std::optional<Detected> header_like_a_pair;
    std::size_t most_fields = 0;
    std::vector<std::string_view> line_fields;
    while (!cursor.at_end()) {
        const int number = cursor.line();
        const std::string_view line = cursor.take_line();
        const std::string_view next = cursor.peek_line();
        if (const std::size_t fields = table_field_count(line, options); fields > most_fields) {
            most_fields = fields;
            none.table_like_line = number;
        }
        if (is_counts_pair(line, options)) {
            return {ExportLayout::kBlocks, number};
        }
        if (header_like_a_pair) {
            continue;  // only blocks can still be what it was
        }
        if (is_grid_header(line, next, options)) {
            return {ExportLayout::kGrid, number};
        }
        if (is_row_header(line, next, options, line_fields)) {
            if (!is_counts_key_line(line, options)) {
                return {ExportLayout::kRows, number};
            }
            header_like_a_pair = Detected{ExportLayout::kRows, number};
        }
    }
    return header_like_a_pair ? *header_like_a_pair : none;
}

Parsed<ExportTable> read_layout(std::string_view text, const std::string& file_name,
                                const ExportOptions& options) {
    Detected detected{options.layout, 1};
    if (options.layout == ExportLayout::kAuto) {
        detected = detected_layout(text, options);
    }
    const ExportLayout layout = detected.layout;
    // A grid returns here, ahead of the check that refuses the grid options for the other layouts.
    if (layout == ExportLayout::kGrid) {
        return read_plate_grid(text, file_name, options);
    }
    Parsed<ExportTable> table =
        layout == ExportLayout::kBlocks
            ? read_key_blocks(text, file_name, options)
            : read_row_table(text, file_name, options, detected.line, detected.table_like_line);
    // The options of a plate grid are refused rather than passed over: without them the
    // samples would come in another order or with other names than the user asked for.
    const char* grid_option = options.plate_map      ? "--plate-map"
                              : options.column_order ? "--order columns"
                                                     : nullptr;
    // A table that could not be read keeps its own error, which matters more than a misplaced
    // option. When both grid options are given, the message names --plate-map, since that one is
    // tested first.
    if (table.ok() && grid_option != nullptr) {
        // The error has to be filled before the value is reset, because it takes the header line
        // from the value. The reset is what makes the result a failure: ok() looks only at the
        // value.
        table.error =
            FileError{file_name, table.value->header_line,
                      std::string(grid_option) +
                          " is for a plate grid, but the export "
                          "is " +
                          (layout == ExportLayout::kBlocks ? "a list of blocks" : "a row table") +
                          " (--layout grid reads a grid)"};
        table.value.reset();
    }
    return table;
}

std::string quoted(std::string_view text) {
    return quoted_text(text);
}

struct Row {
    int line = 0;
    std::string name;  // UTF-8, as the export (or its plate map, or --rename) has it
    std::string counts_text;
    double counts = 0.0;
    std::string stored_name;  // code page 437, as the results file holds it
};

class ExportReader {
  public:
    ExportReader(const std::string& file_name, const ExportOptions& options)
        : file_name_(file_name), options_(options) {}

    Parsed<CounterExport> read(std::string_view bytes) {
        std::string decoded;
        const std::string_view text = decoded_export_text(bytes, decoded);
        Parsed<ExportTable> table = read_layout(text, file_name_, options_);
        Parsed<CounterExport> parsed;
        if (!table.ok()) {
            parsed.error = table.error;
            return parsed;
        }
        table_ = std::move(*table.value);
        result_.notes = table_.notes;
        std::vector<Row> rows;
        rows.reserve(table_.entries.size());
        for (ExportEntry& entry : table_.entries) {
            rows.push_back(
                Row{entry.line, std::move(entry.name), std::move(entry.counts), 0.0, ""});
        }
        if (read_counts(rows) && assign_names(rows) && build_assay(rows)) {
            parsed.value = std::move(result_);
            return parsed;
        }
        parsed.error = error_;
        return parsed;
    }

  private:
    // Returns false so that a step can record its error and give up in one statement.
    bool fail(int line, std::string what) {
        error_ = FileError{file_name_, line, std::move(what)};
        return false;
    }
    void note(int line, std::string what) { result_.notes.push_back({line, std::move(what)}); }

    // The decimal mark: the option's; a point in a table split at commas; else the one the
    // counts show. Counts that show both marks are refused.
    bool choose_decimal(const std::vector<Row>& rows) {
        decimal_ = options_.decimal;
        if (decimal_ != ExportDecimal::kAuto) {
            return true;
        }
        if (table_.delimiter == ',') {
            decimal_ = ExportDecimal::kPoint;
            return true;
        }
        // The first row showing each mark is remembered, not just the fact, so that a refusal can
        // quote both counts.
        const Row* point = nullptr;
        const Row* comma = nullptr;
        for (const Row& row : rows) {
            const ExportDecimal shown = decimal_shown(row.counts_text);
            if (shown == ExportDecimal::kPoint && point == nullptr) {
                point = &row;
            } else if (shown == ExportDecimal::kComma && comma == nullptr) {
                comma = &row;
            }
        }
        if (point != nullptr && comma != nullptr) {
            const Row& later = point->line > comma->line ? *point : *comma;
            const Row& earlier = point->line > comma->line ? *comma : *point;
            return fail(later.line,
                        "the counts " + quoted(later.counts_text) + " are written with a decimal " +
                            (&later == point ? "point" : "comma") + ", those of line " +
                            std::to_string(earlier.line) + " (" + quoted(earlier.counts_text) +
                            ") with a decimal " + (&later == point ? "comma" : "point") +
                            ": --decimal point or --decimal comma says which the file uses");
        }
        // When no count shows a mark, kAuto stays, and read_counts takes it to mean that the mark
        // is still undecided.
        decimal_ = point != nullptr   ? ExportDecimal::kPoint
                   : comma != nullptr ? ExportDecimal::kComma
                                      : ExportDecimal::kAuto;
        return true;
    }

    bool read_counts(std::vector<Row>& rows) {
        if (!choose_decimal(rows)) {
            return false;
        }
        for (Row& row : rows) {
            const auto value = table_number(row.counts_text, decimal_);
            // This asks only whether a number was read. Zero and negative numbers pass here and
            // are refused in check_counts, which can say more about them.
            if (value) {
                row.counts = *value;
                continue;
            }
            // Counts that cannot be read while the mark is undecided, but can be read with either
            // mark, are ambiguous rather than malformed. They get a message that asks for the
            // option; the others fall through to the plain one.
            if (decimal_ == ExportDecimal::kAuto &&
                table_number(row.counts_text, ExportDecimal::kPoint) &&
                table_number(row.counts_text, ExportDecimal::kComma)) {
                return fail(row.line, "the counts " + quoted(row.counts_text) +
                                          " may be written with a thousands separator or a "
                                          "decimal comma, and no other counts show which: "
                                          "--decimal point or --decimal comma says which");
            }
            return fail(row.line,
                        "the counts " + quoted(row.counts_text) + " are not a number" +
                            (decimal_ == ExportDecimal::kComma ? " (with a decimal comma)" : ""));
        }
        return true;
    }

    // A text of the export or the command line as a field of a results file: code page 437,
    // without blanks around it, cut to its capacity.
    std::string field_text(std::string_view utf8, std::size_t capacity, int line,
                           const char* what) {
        int replaced = 0;
        int nearest = 0;
        std::string text = utf8_to_cp437(trimmed(utf8), &replaced, &nearest);
        if (replaced > 0) {
            note(line, std::string(what) + ": " + std::to_string(replaced) +
                           " character(s) that code page 437 lacks became ?");
        }
        if (nearest > 0) {
            note(line, std::string(what) + " " + quoted(trimmed(utf8)) + ": " +
                           std::to_string(nearest) +
                           " character(s) that code page 437 lacks became the nearest it "
                           "holds: " +
                           quoted(cp437_to_utf8(std::string(trimmed(text)))));
        }
        if (text.size() > capacity) {
            text.resize(capacity);
            text = std::string(trimmed(text));
            note(line, cut_note(utf8, text, capacity, what));
        }
        return std::string(trimmed(text));
    }

    // A cut can drop what tells two samples apart for a reader of the chart ("1µM" becomes
    // "1"): the note shows what the text became, and for a sample's name how to rename it.
    static std::string cut_note(std::string_view utf8, const std::string& kept,
                                std::size_t capacity, const char* what) {
        // The label doubles as a switch: the advice about --rename appears only for the exact text
        // that assign_names passes, so the two must be changed together.
        const bool of_a_name = std::string_view(what) == "the name";
        std::string text = std::string(what) + " " + quoted(trimmed(utf8)) + " cut to " +
                           std::to_string(capacity) + " characters: " + quoted(cp437_to_utf8(kept));
        if (of_a_name) {
            text +=
                "; --rename '" + printable_utf8(trimmed(utf8)) + "=NEW' gives it a name that fits";
        }
        return text;
    }

    // The pairs are applied in the order given, each to the names as the earlier ones left them:
    // after A=B, a pair B=C also changes the rows that were A. One pair renames all rows of that
    // name, so replicates stay together.
    bool apply_renames(std::vector<Row>& rows) {
        for (const auto& [old_name, new_name] : options_.renames) {
            const std::string_view from = trimmed(old_name);
            bool used = false;
            for (Row& row : rows) {
                if (row.name == from) {
                    row.name = std::string(trimmed(new_name));
                    used = true;
                }
            }
            // A rename that matches nothing is an error, since a mistyped name would otherwise
            // leave the sample under its old name without a word.
            if (!used) {
                return fail(table_.header_line, "--rename '" + printable_utf8(old_name) + "=" +
                                                    printable_utf8(new_name) +
                                                    "': no sample of the export is named " +
                                                    quoted(from));
            }
        }
        return true;
    }

    // Names as the results file holds them. Two names of the export that become one there
    // would make two samples replicates of each other: refused.
    bool assign_names(std::vector<Row>& rows) {
        if (options_.protocol) {
            const std::vector<std::string>& names = options_.protocol->names;
            if (names.size() != rows.size()) {
                return fail(table_.header_line, "the protocol has " + std::to_string(names.size()) +
                                                    " names but the table has " +
                                                    std::to_string(rows.size()) +
                                                    " rows with counts");
            }
            for (std::size_t i = 0; i < rows.size(); ++i) {
                rows[i].stored_name = names[i];
            }
            return true;
        }
        if (!apply_renames(rows)) {
            return false;
        }
        // Views of the rows' stored names: the rows stay where they are.
        std::unordered_map<std::string_view, const Row*> first_with;
        first_with.reserve(rows.size());
        for (Row& row : rows) {
            row.stored_name = field_text(row.name, kNameLength, row.line, "the name");
            const auto [found, added] = first_with.emplace(row.stored_name, &row);
            const Row& other = *found->second;
            if (!added && other.name != row.name) {
                return fail(row.line, quoted(row.name) + " and " + quoted(other.name) + " (line " +
                                          std::to_string(other.line) + ") would both be " +
                                          quoted(cp437_to_utf8(row.stored_name)) +
                                          " in the results file, whose names hold " +
                                          std::to_string(kNameLength) + " characters: --rename '" +
                                          printable_utf8(row.name) +
                                          "=NEW' gives one a name of its own");
            }
        }
        return true;
    }

    // Counts a results file can hold: above 0 (and not so small that it would hold them as
    // 0) and at most 220000.
    bool check_counts(const Row& row, bool of_the_blank) {
        // Quoted only for a refusal: most rows are fine, and this runs for every row.
        const auto counts = [&row] { return printable_utf8(row.counts_text); };
        if (of_the_blank && !(row.counts > 0.0)) {
            return fail(row.line,
                        "the blank's counts " + counts() +
                            " are not above 0: the counter seems to have subtracted the "
                            "background itself; such net counts import with --blank 0 instead "
                            "of --blank-sample (or with --cpm-column naming the export's column "
                            "that still holds the background)");
        }
        if (row.counts > 0.0 && shows_as_zero_with_six_decimals(row.counts)) {
            return fail(row.line, "the counts " + counts() +
                                      " are below the smallest count a results file holds "
                                      "(0.000001)");
        }
        if (!(row.counts > 0.0) || row.counts > kMaxCounts) {
            return fail(row.line, "the counts " + counts() + " are not above 0 and at most 220000");
        }
        return true;
    }

    bool build_samples(const std::vector<Row>& rows) {
        Assay& assay = result_.assay;
        // The blank's name goes through the same conversion and cut as the names of the export, so
        // a name too long for the file still matches its rows.
        std::optional<std::string> blank_name;
        if (options_.blank_sample) {
            blank_name = field_text(*options_.blank_sample, kNameLength, 0, "--blank-sample");
        }
        double blank_sum = 0.0;
        int blank_rows = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            const std::string& name = row.stored_name;
            const bool of_the_blank = blank_name && name == *blank_name;
            if (!check_counts(row, of_the_blank)) {
                return false;
            }
            // The basal level counts from 1 and the index from 0, so level 3 is the row with i
            // equal to 2.
            const bool protocols_basal_row =
                options_.protocol && static_cast<int>(i) + 1 == options_.protocol->basal_level;
            if (of_the_blank) {
                // A blank row does not enter the list, so it cannot serve as the basal level. With
                // --basal given, the protocol's level is not used and the clash does not matter.
                if (protocols_basal_row && !options_.basal) {
                    return fail(row.line, "the protocol's basal level is a row of the blank");
                }
                blank_sum += row.counts;
                ++blank_rows;
                continue;
            }
            // If rows 1 and 2 are the blank's and the protocol's level is 3, the list is still
            // empty when that row comes, and its entry becomes 1.
            if (protocols_basal_row) {
                // The protocol counts its entries with the blank's rows among them.
                protocol_basal_entry_ = static_cast<int>(assay.samples.size()) + 1;
            }
            if (is_end_line(name)) {
                return fail(row.line, "a name beginning with ENDHER would end the sample list");
            }
            // Tested before the sample is added, so the 100th is accepted and the 101st refused.
            // Rows of the blank have already been passed over and do not count towards the limit.
            if (assay.samples.size() == kMaxSamples) {
                return fail(row.line, "more than 100 samples");
            }
            assay.samples.push_back(Sample{name, row.counts});
        }
        if (blank_name) {
            if (blank_rows == 0) {
                return fail(table_.header_line, "no row is named " +
                                                    printable_utf8(*options_.blank_sample) +
                                                    where_names_came_from());
            }
            // Several rows of the blank are averaged: 40 and 50 give 45. The test above rules out
            // a division by zero.
            assay.blank_cpm = blank_sum / blank_rows;
        } else {
            assay.blank_cpm = options_.blank_cpm.value_or(0.0);
        }
        if (assay.samples.empty()) {
            return fail(table_.header_line, "the table has no samples besides the blank");
        }
        return true;
    }

    // A name looked for in vain may stand in a column the reader did not take for the names
    // (a counter's own heading, "Probe" say): the refusal says where the names came from.
    std::string where_names_came_from() const {
        if (options_.protocol) {
            return "";  // the protocol's names, not the export's
        }
        const char* const pick = "; --name-column COL picks the column of the names";
        if (!table_.names_from_position.empty()) {
            return ": the names were taken from the position column " +
                   quoted(table_.names_from_position) +
                   ", since no column is headed Sample, Name or Sample Name" + pick;
        }
        if (table_.numbered) {
            return std::string(": no column names the samples, which are S1, S2, ...") + pick;
        }
        return "";
    }

    // Has to run after build_samples, because it looks into the finished list and at
    // protocol_basal_entry_. An explicit --basal takes precedence over the protocol.
    bool choose_basal() {
        Assay& assay = result_.assay;
        if (!options_.basal) {
            if (!options_.protocol) {
                return fail(table_.header_line, "no basal level: --basal or a protocol names it");
            }
            // A basal level that names no row is kept as the protocol has it, as the
            // full-screen program keeps it.
            assay.basal_level =
                protocol_basal_entry_ > 0 ? protocol_basal_entry_ : options_.protocol->basal_level;
            return true;
        }
        const std::string_view basal = trimmed(*options_.basal);
        const int count = static_cast<int>(assay.samples.size());
        // A text made only of digits is taken as an entry number, so a sample called "12" cannot
        // be chosen by that name. The test for an empty text is needed because all_of is true for
        // an empty range.
        if (!basal.empty() &&
            std::all_of(basal.begin(), basal.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const int entry = leading_int(basal);
            // Entry numbers refer to the list without the rows of the blank, which can differ from
            // the row numbers of the export.
            if (entry < 1 || entry > count) {
                return fail(table_.header_line, "--basal " + std::string(basal) + ": there are " +
                                                    std::to_string(count) + " samples");
            }
            assay.basal_level = entry;
            return true;
        }
        // Brought into stored form like the sample names, or a long name would not match. Among
        // replicates the first one is taken.
        const std::string name = field_text(basal, kNameLength, 0, "--basal");
        for (int i = 0; i < count; ++i) {
            if (assay.samples[static_cast<std::size_t>(i)].name == name) {
                assay.basal_level = i + 1;
                return true;
            }
        }
        return fail(table_.header_line,
                    "no sample is named " + printable_utf8(basal) + where_names_came_from());
    }

    std::string header_field(const std::optional<std::string>& option,
                             const std::string* from_protocol, const char* what) {
        if (option) {
            // One capacity serves both the cell line and the target, which holds as long as
            // kCellLineLength and kTargetLength are equal.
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

    // Only references are held, so the file name and the options must outlive the reader.
    const std::string& file_name_;
    const ExportOptions& options_;
    ExportTable table_;
    ExportDecimal decimal_ = ExportDecimal::kAuto;
    int protocol_basal_entry_ = 0;  // the protocol's basal row as an entry of the list
    FileError error_;
    CounterExport result_;
};

}  // namespace

Parsed<CounterExport> read_counter_export(std::string_view bytes, const std::string& file_name,
                                          const ExportOptions& options) {
    // A new reader for each call, so nothing is carried over from one export to the next.
    return ExportReader(file_name, options).read(bytes);
}

}  // namespace vorn
