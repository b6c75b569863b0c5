// The text of an export as the table readers see it: decoded to UTF-8 whatever the program
// that wrote it used, walked line by line (CR LF, LF and CR each end a line) and split into
// fields. Shared by the table reader and every layout of the counter export reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_encoding.h"

namespace vorn {

// The export's bytes as UTF-8 text without a byte-order mark: UTF-16 (little or big endian)
// with a mark, or without one when every second byte of the first lines is 0; UTF-8 with or
// without a mark; Latin-1 otherwise. Broken UTF-16 becomes U+FFFD.
std::string decoded_export_text(std::string_view bytes);
// The same without a copy where the bytes are UTF-8 already: a view of them, or of
// `decoded` which then holds the text.
std::string_view decoded_export_text(std::string_view bytes, std::string& decoded);

inline bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
// Without blanks and tabs (and no-break spaces) around it.
std::string_view trimmed(std::string_view text);

// Export text as a message quotes it: as printable_utf8 (text_encoding.h) shows it, so that
// nothing of the file reaches a terminal as a code, in double quotes.
std::string quoted_text(std::string_view utf8);
// The name of the n-th sample of an export that names none: "S1", "S2", ...
std::string numbered_name(std::size_t n);

// A character as a column's key keeps it: letters (in lower case), digits, '#', '%' and the
// bytes of characters beyond ASCII; '\0' for one the key leaves out.
char key_char(char c);
// A name of a column or key as it is compared: its letters, digits, '#' and '%', in lower
// case ("CPM (A)", "CPM-A" and "cpm a" are all "cpma").
std::string column_key(std::string_view name);
// A name's key held without allocating (a key longer than the room is no key and equals
// none), with or without the units in brackets.
class ColumnKey {
  public:
    static constexpr std::size_t kRoom = 48;
    enum class Units { kKept, kLeftOut };
    // A key that grows past `longest` characters stops there and fits nothing: no name it
    // is compared with is that long.
    explicit ColumnKey(std::string_view name, Units units = Units::kKept,
                       std::size_t longest = kRoom);
    // False for a key that did not fit.
    bool fits() const { return size_ <= kRoom; }
    std::string_view text() const { return std::string_view(text_, fits() ? size_ : 0); }
    bool operator==(const ColumnKey& other) const {
        return fits() && other.fits() && text() == other.text();
    }
    bool operator==(std::string_view key) const { return fits() && text() == key; }

  private:
    void add(char c) {
        if (size_ < kRoom) {
            text_[size_] = c;
        }
        ++size_;
    }
    // Only the first size_ characters are ever read: left unset, a key costs no clearing.
    char text_[kRoom];
    std::size_t size_ = 0;
};
// True when the name holds a part in brackets.
bool has_bracket(std::string_view name);
// True when a column named `header` is the column `wanted`: the same key, or the same once
// a unit in brackets is left out ("CPM [1/min]" is CPM; "CPM (A)" keeps its window letter).
bool same_column(std::string_view header, std::string_view wanted);

// Walks the text with the line count.
class TextCursor {
  public:
    explicit TextCursor(std::string_view text) : text_(text) {}
    bool at_end() const { return position_ >= text_.size(); }
    int line() const { return line_; }
    // The line a message about the end of the text names: at the end, after a final line
    // end, the last line of the text rather than the empty one after it.
    int end_line() const {
        const bool after_line_end =
            at_end() && !text_.empty() && (text_.back() == '\n' || text_.back() == '\r');
        return after_line_end && line_ > 1 ? line_ - 1 : line_;
    }
    std::size_t position() const { return position_; }
    // The rest of the current line, without its line end, and the cursor past it.
    std::string_view take_line();
    // The rest of the current line, the cursor left where it is.
    std::string_view peek_line() const;
    // For the record reader: the character at the cursor, and moving on.
    bool at_line_end() const {
        return text_.data()[position_] == '\n' || text_.data()[position_] == '\r';
    }
    char peek() const { return text_.data()[position_]; }
    char take() { return text_.data()[position_++]; }
    void take_line_end();

  private:
    std::string_view text_;
    std::size_t position_ = 0;
    int line_ = 1;
    // Where the line last looked at ends, so that looking at it and taking it is one search.
    mutable std::size_t peeked_from_ = std::string_view::npos;
    mutable std::size_t peeked_end_ = 0;
};

// The delimiter a line shows: a tab, else a semicolon, else a comma, else '\0' (runs of
// blanks).
char delimiter_of_line(std::string_view line);

// One line's fields as views of it, trimmed, for a quick look at a line: a quoted field's
// view holds what lies between its quotes (doubled quotes left doubled), an open quote
// ends with the line. `fields` is cleared first (and its room kept for the next line).
void line_views(std::string_view line, char delimiter, std::vector<std::string_view>& fields);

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
// Each field without the blanks around it, trimmed where it lies (no field is copied).
void trim_fields(std::vector<std::string>& fields);
// One line's fields, read as read_record reads a line (an open quote ending with it), each
// without the blanks around it.
std::vector<std::string> fields_of_line(std::string_view line, char delimiter);

}  // namespace vorn
