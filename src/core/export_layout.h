// What the layouts of a counter export have in common: each reader finds its samples' names
// and counts as the export writes them, and counter_export.cpp makes an assay of them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/counter_export.h"
#include "core/export_text.h"

namespace vorn {

// One sample as the export has it.
struct ExportEntry {
    int line = 0;
    std::string name;    // UTF-8, trimmed; by its place ("S3", "B7") where nothing names it
    std::string counts;  // trimmed, as written
};

struct ExportTable {
    int header_line = 0;  // where the table begins, for messages about it as a whole
    char delimiter = '\0';
    std::vector<ExportEntry> entries;
    std::vector<ExportNote> notes;
    // Where the names came from, for a refusal that looks for a name no row has: the header
    // name of the position column they were taken from when no column names the samples;
    // `numbered` when nothing named them and they are S1, S2, ...
    std::string names_from_position;
    bool numbered = false;
};

// The readers of the layouts: each gives the table or an error naming the line.
// The row table's header is looked for from line `from_line` on; 0 when the lines are
// known to hold none, so that the refusal comes at once (naming `table_like_line`, the
// line with the most fields, when that is known too).
Parsed<ExportTable> read_row_table(std::string_view text, const std::string& file_name,
                                   const ExportOptions& options, int from_line = 1,
                                   int table_like_line = 0);
// How many fields holding text the line has, split as a row table's line is.
std::size_t table_field_count(std::string_view line, const ExportOptions& options);
Parsed<ExportTable> read_plate_grid(std::string_view text, const std::string& file_name,
                                    const ExportOptions& options);
Parsed<ExportTable> read_key_blocks(std::string_view text, const std::string& file_name,
                                    const ExportOptions& options);

// ---- What the layouts are recognised by, line by line ------------------------------------

// The delimiter of a line: the option's, or the one the line shows.
char line_delimiter(const ExportOptions& options, std::string_view line);
// A line that opens a row table: it names the counts column (or, for a column given by its
// number, is the line above the first number in that column). `fields` is room for the
// lines' fields, kept from line to line so that looking at a line costs no allocation.
bool is_row_header(std::string_view line, std::string_view next_line, const ExportOptions& options,
                   std::vector<std::string_view>& fields);
// A line of column numbers (1, 2, ... up to 24) that the row of well letter A follows.
bool is_grid_header(std::string_view line, std::string_view next_line,
                    const ExportOptions& options);
// A key/value line whose key names the counts and whose value is a number.
bool is_counts_pair(std::string_view line, const ExportOptions& options);
// A key/value line whose key names the counts, whatever its value ("CPM: n/a" of a vial that
// was not counted).
bool is_counts_key_line(std::string_view line, const ExportOptions& options);

// ---- Columns and keys --------------------------------------------------------------------

// A text of digits only, not empty.
bool all_digits(std::string_view text);
// A field that reads as a number, with a decimal point or a decimal comma.
bool is_number(std::string_view field);
// The options' counts column as a column number from 1, when it is given as one.
std::optional<std::size_t> counts_column_number(const ExportOptions& options);
// The counts column (or key) among names: the option's, or the first of the names counters
// write, in the order they are looked for.
std::optional<std::size_t> find_counts_column(const std::vector<std::string>& names,
                                              const ExportOptions& options);
std::optional<std::size_t> find_counts_column(const std::vector<std::string_view>& names,
                                              const ExportOptions& options);
// The names column: the option's (nullopt with `missing` set when the names lack it), else
// a name column, else a position column.
std::optional<std::size_t> find_names_column(const std::vector<std::string>& names,
                                             const ExportOptions& options, bool& missing);
// True when find_names_column falls back to a position column: no column names the samples.
bool names_by_position(const std::vector<std::string>& names, const ExportOptions& options);
// The column holding `wanted`, compared as header names are.
std::optional<std::size_t> find_column(const std::vector<std::string>& names,
                                       std::string_view wanted);
// True when `name` is the counts column (or key).
bool is_counts_name(std::string_view name, const ExportOptions& options);
// False when the line cannot name the counts column: a quick test before it is split.
bool may_name_counts(std::string_view line, const ExportOptions& options);
// The names the counts column is looked for by, for messages.
std::string counts_column_names(const ExportOptions& options);

// A name that summary rows carry (Mean, SD, Total, ...), any case, a colon after it or not.
bool is_summary_name(std::string_view name);
// The note of a summary row that ends a table.
ExportNote summary_note(int line, std::string_view name);

// ---- Fixed-width columns ------------------------------------------------------------------

// A header whose names are set apart by two blanks or more ("S#   Sample Name    CPM").
struct FixedColumn {
    std::size_t begin = 0;  // characters (not bytes) from the line's start
    std::size_t end = 0;
    std::string name;
};
std::vector<FixedColumn> fixed_columns(std::string_view header);
// A line's fields under those columns: each word goes to the column it lies under (or the
// nearest one), so that a name holding single blanks stays whole.
std::vector<std::string> fixed_fields(std::string_view line,
                                      const std::vector<FixedColumn>& columns);
// The words of a line (runs of characters without blanks) and how many there are.
std::size_t word_count(std::string_view line);

}  // namespace vorn
