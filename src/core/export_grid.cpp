// Plate grids: a header row of column numbers, then one row per well letter (A to H on a
// 96-well plate, A to P on a 384-well one). Each well with counts is a sample, named by its
// well or by a plate map.
#include <algorithm>
#include <map>

#include "core/export_layout.h"

namespace vorn {

namespace {

// These sizes do two jobs: anything past 8 letters or 12 columns makes a plate a 384-well one, and
// 16 letters and 24 columns are the most that VORN reads.
constexpr int kLetters96 = 8;
constexpr std::size_t kColumns96 = 12;
constexpr int kLetters384 = 16;
constexpr std::size_t kColumns384 = 24;

// A line's fields without the empty ones after the last (a spreadsheet's trailing
// delimiters).
std::vector<std::string> grid_fields(std::string_view line, char delimiter) {
    std::vector<std::string> fields = fields_of_line(line, delimiter);
    // Without this, a line of delimiters alone would look like a row with fields. Dropped to
    // nothing, it has no letter and so ends the grid.
    while (!fields.empty() && fields.back().empty()) {
        fields.pop_back();
    }
    return fields;
}

// The row of a well letter (A is 0), or -1.
int letter_row(std::string_view field) {
    // The field must be the letter alone, so that "A1" or a word such as "Average" is not taken
    // for a row.
    if (field.size() != 1) {
        return -1;
    }
    const char c = field[0];
    // The range ends at P: 'P' gives 15, while 'Q' gives -1.
    if (c >= 'A' && c < 'A' + kLetters384) {
        return c - 'A';
    }
    if (c >= 'a' && c < 'a' + kLetters384) {
        return c - 'a';
    }
    return -1;
}

// How many columns a header of column numbers numbers (1, 2, ... n), or 0. The numbers
// begin in the first field or, after a label or an empty field, in the second.
template <class Fields>
std::size_t numbered_columns(const Fields& fields) {
    // The fields "", "1", "2", "3" have their first number at index 1 and give 3 columns; "1",
    // "2", "3" start at index 0 and give 3 as well. An empty list takes index 1 and is refused by
    // the size test below.
    const std::size_t first = !fields.empty() && fields[0] == "1" ? 0 : 1;
    // At least two numbers are needed. The first test also keeps the unsigned subtraction in the
    // second from wrapping when there are fewer fields than `first`.
    if (fields.size() < first + 2 || fields.size() - first > kColumns384) {
        return 0;
    }
    for (std::size_t i = first; i < fields.size(); ++i) {
        // The numbers are compared as text, so "01" or "1.0" does not count, and one gap or
        // foreign field refuses the whole header.
        if (fields[i] != std::to_string(i - first + 1)) {
            return 0;
        }
    }
    return fields.size() - first;
}

// The one spelling of a well, a capital letter and a number without leading zeros. The export's
// cells and the plate map are matched by this text, so both have to build their keys here. `row`
// is from 0 and `column` from 1: (1, 7) gives "B7".
std::string well_name(int row, std::size_t column) {
    std::string name(1, static_cast<char>('A' + row));
    name += std::to_string(column);
    return name;
}

// A grid's cells as the file has them, row by row.
struct GridCell {
    int row = 0;
    std::size_t column = 0;  // from 1
    int line = 0;
    std::string text;  // trimmed; empty or "-" for an empty well
};

struct Grid {
    int header_line = 0;
    std::size_t columns = 0;
    // This is the last letter's row plus one, not a count of lines: a grid with only the rows A
    // and C has 3.
    int rows = 0;  // letters read
    std::vector<GridCell> cells;
    std::map<int, int> row_lines;  // the line of each letter's row
    std::vector<ExportNote> notes;

    bool large() const { return columns > kColumns96 || rows > kLetters96; }
    std::string shape() const { return large() ? "384-well" : "96-well"; }
};

bool is_empty_cell(std::string_view text) {
    return text.empty() || text == "-";
}

// Reads the first grid of the text; false with `error` set when there is none or a row
// holds more values than the header numbers columns.
bool read_grid(std::string_view text, const std::string& file_name, const ExportOptions& options,
               Grid& grid, FileError& error) {
    TextCursor cursor(text);
    char delimiter = '\0';
    int last_line = 1;
    // A header line of 0 means that none has been found yet. Lines before the header, such as run
    // information, are passed over.
    while (!cursor.at_end() && grid.header_line == 0) {
        const int line = cursor.line();
        last_line = line;
        const std::string_view content = cursor.take_line();
        // The header is known only together with the line after it, which is peeked at and stays
        // unread for the row loop below.
        if (is_grid_header(content, cursor.peek_line(), options)) {
            grid.header_line = line;
            // The header's delimiter is kept for all the rows, so that a row is not split
            // differently because of what its cells hold.
            delimiter = line_delimiter(options, content);
            grid.columns = numbered_columns(grid_fields(content, delimiter));
        }
    }
    if (grid.header_line == 0) {
        error = FileError{file_name, last_line,
                          "no plate grid: VORN looks for a row of column numbers (1 2 3 ...) "
                          "followed by a row headed A; --layout rows, blocks or fixed reads "
                          "another layout"};
        return false;
    }
    int last_row = -1;
    while (!cursor.at_end()) {
        const int line = cursor.line();
        const std::vector<std::string> fields = grid_fields(cursor.peek_line(), delimiter);
        const int row = fields.empty() ? -1 : letter_row(fields[0]);
        // Letters must rise. With `last_row` starting at -1, a line without a letter always stops
        // here, and so does a second grid that begins again at A. A letter may be left out: C
        // after A is taken, and row B then has no cells.
        if (row <= last_row) {
            if (!fields.empty() && is_summary_name(fields[0])) {
                grid.notes.push_back(summary_note(line, fields[0]));
            }
            break;
        }
        cursor.take_line();
        last_row = row;
        grid.row_lines[row] = line;
        grid.rows = row + 1;
        for (std::size_t column = 1; column < fields.size(); ++column) {
            // A row's letter is field 0, so a field's index is its column, whether or not the
            // header had a field above the letters. Under 12 numbered columns a value in field 13
            // is an error, but "-" or nothing there is ignored.
            if (column > grid.columns && !is_empty_cell(fields[column])) {
                error = FileError{file_name, line,
                                  "well " + well_name(row, column) + " holds \"" +
                                      printable_utf8(fields[column]) + "\" but the header (line " +
                                      std::to_string(grid.header_line) + ") numbers " +
                                      std::to_string(grid.columns) + " columns"};
                return false;
            }
            // Empty wells are kept as cells too; it is left to the users of the grid to skip them.
            // A row shorter than the header just has no cells for the rest.
            if (column <= grid.columns) {
                grid.cells.push_back(GridCell{row, column, line, fields[column]});
            }
        }
    }
    return true;
}

// A plate map: the name of each well it names, by well ("B7").
struct PlateMap {
    // Only wells with a name are here, while `lines` holds each well the map lists, also those
    // left empty. A well in `names` is therefore in `lines` too.
    std::map<std::string, std::string> names;
    std::map<std::string, int> lines;
    bool is_grid = false;
    bool large = false;
};

// A well as a map writes it ("A1", "a01", "P24"): its row and column, or false.
bool parse_well(std::string_view text, int& row, std::size_t& column) {
    // One or two digits may follow the letter, which also keeps the column below 100 as it is
    // summed up. "a01" gives row 0 and column 1; "A001" is refused.
    if (text.size() < 2 || text.size() > 3) {
        return false;
    }
    row = letter_row(text.substr(0, 1));
    column = 0;
    for (const char c : text.substr(1)) {
        if (c < '0' || c > '9') {
            return false;
        }
        column = column * 10 + static_cast<std::size_t>(c - '0');
    }
    // The outputs mean something only when this is true: for "Z5" the row is -1, and "A0" and
    // "A25" leave a column outside the plate.
    return row >= 0 && column >= 1 && column <= kColumns384;
}

bool read_map_table(std::string_view text, const std::string& file_name, PlateMap& map,
                    FileError& error) {
    TextCursor cursor(text);
    // The last line passed over as a header, for the refusal of a map without wells.
    int skipped_line = 0;
    std::string skipped_text;
    while (!cursor.at_end()) {
        const int line = cursor.line();
        const std::string_view content = trimmed(cursor.take_line());
        if (content.empty()) {
            continue;
        }
        char delimiter = delimiter_of_line(content);
        // The delimiter is found anew for each line, so a map may mix its styles.
        std::string well_text;
        std::string name;
        if (delimiter == '\0') {
            // Without a delimiter only the first blank splits the line, so that a name keeps its
            // own: "B7 dex 1nM" names well B7 "dex 1nM".
            const std::size_t blank = content.find_first_of(" \t");
            well_text = std::string(content.substr(0, blank));
            name =
                blank == std::string_view::npos ? "" : std::string(trimmed(content.substr(blank)));
        } else {
            const std::vector<std::string> fields = grid_fields(content, delimiter);
            well_text = fields.empty() ? "" : fields[0];
            name = fields.size() > 1 ? fields[1] : "";
        }
        int row = 0;
        std::size_t column = 0;
        if (!parse_well(well_text, row, column)) {
            // Lines that are no well are passed over only until the first well is read; after it,
            // such a line is an error and not a silent loss of a name.
            if (map.lines.empty()) {
                skipped_line = line;
                skipped_text = well_text;
                continue;  // a header row such as "Well,Name"
            }
            error = FileError{file_name, line,
                              quoted_text(well_text) +
                                  " is not a well (A1 to P24): a plate map's lines are "
                                  "well,name"};
            return false;
        }
        // Rebuilding the name makes "a01" and "A1" the same key, so that naming both is caught as
        // a repeat.
        const std::string well = well_name(row, column);
        if (const auto before = map.lines.find(well); before != map.lines.end()) {
            error = FileError{file_name, line,
                              "well " + well + " is named twice (also line " +
                                  std::to_string(before->second) + ")"};
            return false;
        }
        // The well is recorded before its name is looked at, so a well listed without a name still
        // counts as a repeat when it is listed again.
        map.lines[well] = line;
        map.large = map.large || row >= kLetters96 || column > kColumns96;
        if (!is_empty_cell(name)) {
            map.names[well] = name;
        }
    }
    if (map.lines.empty()) {
        constexpr const char* kWhatMapsAre = "a plate map is a grid of names or lines of well,name";
        error = skipped_line == 0
                    ? FileError{file_name, 1,
                                std::string("no wells: the file is empty; ") + kWhatMapsAre}
                    : FileError{file_name, skipped_line,
                                "no wells: " + quoted_text(skipped_text) +
                                    " (the first field of the last line) is not a well (A1 to "
                                    "P24); " +
                                    kWhatMapsAre};
        return false;
    }
    return true;
}

bool has_grid_header(std::string_view text, const ExportOptions& options) {
    TextCursor cursor(text);
    while (!cursor.at_end()) {
        const std::string_view content = cursor.take_line();
        if (is_grid_header(content, cursor.peek_line(), options)) {
            return true;
        }
    }
    return false;
}

bool read_plate_map(const ExportOptions& options, PlateMap& map, FileError& error) {
    // `plate_map` must be set: the caller tests it first.
    const std::string text = decoded_export_text(*options.plate_map);
    // The map is read with default options, since those given describe the export and not the map.
    const ExportOptions plain;
    // A grid header anywhere in the text decides for the grid form; otherwise each line is read as
    // a well and its name.
    if (!has_grid_header(text, plain)) {
        return read_map_table(text, options.plate_map_name, map, error);
    }
    Grid grid;
    if (!read_grid(text, options.plate_map_name, plain, grid, error)) {
        return false;
    }
    map.is_grid = true;
    map.large = grid.large();
    for (const GridCell& cell : grid.cells) {
        const std::string well = well_name(cell.row, cell.column);
        map.lines[well] = cell.line;
        if (!is_empty_cell(cell.text)) {
            map.names[well] = cell.text;
        }
    }
    return true;
}

class PlateGridReader {
  public:
    PlateGridReader(std::string_view text, const std::string& file_name,
                    const ExportOptions& options)
        : text_(text), file_name_(file_name), options_(options) {}

    Parsed<ExportTable> read() {
        Parsed<ExportTable> parsed;
        // The order matters: the wells are taken only after the grid and, when one is given, the
        // map have been read. The first step that fails stops the chain and leaves its error in
        // `error_`.
        if (read_grid(text_, file_name_, options_, grid_, error_) &&
            (!options_.plate_map || read_plate_map(options_, map_, error_)) && take_wells()) {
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

    std::vector<const GridCell*> cells_in_order() const {
        std::vector<const GridCell*> cells;
        for (const GridCell& cell : grid_.cells) {
            // The pointers stay valid because `grid_.cells` no longer changes once the grid is
            // read.
            cells.push_back(&cell);
        }
        // The cells come row by row (A1, A2, ... B1); in column order they become A1, B1, ... A2.
        if (options_.column_order) {
            std::stable_sort(cells.begin(), cells.end(), [](const GridCell* a, const GridCell* b) {
                return a->column != b->column ? a->column < b->column : a->row < b->row;
            });
        }
        return cells;
    }

    // The map's wells must lie on the export's plate, and each must hold counts.
    bool check_map() {
        const std::string map_shape = map_.large ? "384-well" : "96-well";
        // Only a grid shows its plate's shape. A list that names just A1 to A6 may belong to a
        // 384-well plate, so its wells are checked one by one below instead.
        if (map_.is_grid && map_.large != grid_.large()) {
            return fail(grid_.header_line, "the plate map " + options_.plate_map_name + " is a " +
                                               map_shape + " grid, the export's plate a " +
                                               grid_.shape() + " one");
        }
        std::map<std::string, const GridCell*> counted;
        for (const GridCell& cell : grid_.cells) {
            if (!is_empty_cell(cell.text)) {
                counted[well_name(cell.row, cell.column)] = &cell;
            }
        }
        // The wells come in the order of their text, "A10" before "A2", and the first one without
        // counts is the one reported.
        for (const auto& [well, name] : map_.names) {
            if (counted.count(well) == 0) {
                int row = 0;
                std::size_t column = 0;
                // The result needs no test, as the key was made by `well_name` from a row and
                // column within the plate. The row leads to the export's line for the error, or to
                // the header's when the export lacks that row.
                parse_well(well, row, column);
                const auto row_line = grid_.row_lines.find(row);
                return fail(
                    row_line != grid_.row_lines.end() ? row_line->second : grid_.header_line,
                    "the plate map " + options_.plate_map_name + " (line " +
                        std::to_string(map_.lines[well]) + ") names well " + well + " \"" +
                        printable_utf8(name) + "\", but the export has no counts there");
            }
        }
        return true;
    }

    bool take_wells() {
        table_.header_line = grid_.header_line;
        table_.notes = grid_.notes;
        if (counts_column_number(options_)) {
            table_.notes.push_back(
                {grid_.header_line, "--cpm-column " + options_.cpm_column +
                                        " numbers a column of a row table: the plate grid's "
                                        "wells are read"});
        }
        // This comes before any entry is made, so a map that does not fit the plate refuses the
        // export as a whole.
        if (options_.plate_map && !check_map()) {
            return false;
        }
        std::string unnamed;
        for (const GridCell* cell : cells_in_order()) {
            if (is_empty_cell(cell->text)) {
                continue;
            }
            const std::string well = well_name(cell->row, cell->column);
            std::string name = well;
            if (options_.plate_map) {
                const auto named = map_.names.find(well);
                if (named == map_.names.end()) {
                    // Counts without a name are skipped with a note, whereas a name without counts
                    // is an error in `check_map`. The wells are gathered here so that one note
                    // lists them all.
                    unnamed += (unnamed.empty() ? "" : ", ") + well;
                    continue;
                }
                name = named->second;
            }
            // The cell's text is passed on as read; whether it is a number is not checked here.
            table_.entries.push_back(ExportEntry{cell->line, std::move(name), cell->text});
        }
        if (!unnamed.empty()) {
            table_.notes.push_back({grid_.header_line,
                                    "wells the plate map leaves empty are "
                                    "skipped: " +
                                        unnamed});
        }
        // This also happens when wells have counts but the map names none of them.
        if (table_.entries.empty()) {
            return fail(grid_.header_line, "the plate grid has no wells with counts");
        }
        return true;
    }

    // The text, file name and options belong to the caller and must outlive the reader.
    std::string_view text_;
    const std::string& file_name_;
    const ExportOptions& options_;
    Grid grid_;
    PlateMap map_;
    ExportTable table_;
    FileError error_;
};

}  // namespace

bool is_grid_header(std::string_view line, std::string_view next_line,
                    const ExportOptions& options) {
    // Cheap tests first: the next line begins with A, this one holds a 1.
    const std::string_view next_start = trimmed(next_line);
    if (next_start.empty() || (next_start[0] != 'A' && next_start[0] != 'a') ||
        line.find('1') == std::string_view::npos) {
        return false;
    }
    const char delimiter = line_delimiter(options, line);
    std::vector<std::string_view> fields;
    line_views(line, delimiter, fields);
    // A trailing delimiter would otherwise refuse the header: "1,2,3," has an empty fourth field
    // where "4" is expected.
    while (!fields.empty() && fields.back().empty()) {
        fields.pop_back();
    }
    if (numbered_columns(fields) == 0) {
        return false;
    }
    // The next line is split by the header's delimiter, as `read_grid` splits its rows. The first
    // test let through any line beginning with A, such as "Assay"; here its first field has to be
    // the letter alone.
    line_views(next_line, delimiter, fields);
    return !fields.empty() && letter_row(fields[0]) == 0;
}

Parsed<ExportTable> read_plate_grid(std::string_view text, const std::string& file_name,
                                    const ExportOptions& options) {
    return PlateGridReader(text, file_name, options).read();
}

}  // namespace vorn
