// The text of an export as the table readers see it: decoded to UTF-8 whatever the program
// that wrote it used, walked line by line (CR LF, LF and CR each end a line) and split into
// fields. Shared by the table reader and every layout of the counter export reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The export's bytes as UTF-8 text without a byte-order mark: UTF-16 (little or big endian)
// with a mark, or without one when every second byte of the first lines is 0; UTF-8 with or
// without a mark; Latin-1 otherwise. Broken UTF-16 becomes U+FFFD.
std::string decoded_export_text(std::string_view bytes);

bool is_blank(char c);
// Without blanks and tabs (and no-break spaces) around it.
std::string_view trimmed(std::string_view text);

// Export text as a message may quote it: control characters as the glyphs code page 437
// gives them (a tab is a circle), so that nothing of the file reaches a terminal as a code.
std::string shown_text(std::string_view utf8);

// A name of a column or key as it is compared: its letters, digits, '#' and '%', in lower
// case ("CPM (A)", "CPM-A" and "cpm a" are all "cpma").
std::string column_key(std::string_view name);
// True when a column named `header` is the column `wanted`: the same key, or the same once
// a unit in brackets is left out ("CPM [1/min]" is CPM; "CPM (A)" keeps its window letter).
bool same_column(std::string_view header, std::string_view wanted);

// Walks the text with the line count.
class TextCursor {
  public:
    explicit TextCursor(std::string_view text) : text_(text) {}
    bool at_end() const { return position_ >= text_.size(); }
    int line() const { return line_; }
    std::size_t position() const { return position_; }
    // The rest of the current line, without its line end, and the cursor past it.
    std::string_view take_line();
    // The rest of the current line, the cursor left where it is.
    std::string_view peek_line() const;
    // For the record reader: the character at the cursor, and moving on.
    bool at_line_end() const { return text_[position_] == '\n' || text_[position_] == '\r'; }
    char peek() const { return text_[position_]; }
    char take() { return text_[position_++]; }
    void take_line_end();
    std::string_view text() const { return text_; }
    void skip(std::size_t characters) { position_ += characters; }

  private:
    std::string_view text_;
    std::size_t position_ = 0;
    int line_ = 1;
};

// The delimiter a line shows: a tab, else a semicolon, else a comma, else '\0' (runs of
// blanks).
char delimiter_of_line(std::string_view line);

struct Record {
    int line = 0;  // where it begins
    std::vector<std::string> fields;
    bool empty = false;  // nothing but blanks on the line
};

// Reads records from a cursor: fields split at a delimiter ('\0': runs of blanks), quoted as
// RFC 4180 does (a quoted field may hold delimiters, doubled quotes and, unless `one_line`,
// line ends). Fields keep their blanks; a line break inside quotes becomes '\n'.
// False when a quoted field is still open at the end of the text (with `one_line`, an open
// quote ends with the line instead).
bool read_record(TextCursor& cursor, char delimiter, bool one_line, Record& record);

}  // namespace vorn
