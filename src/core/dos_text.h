// VORN's files are DOS text files made of keyword sections. This is how they are read and
// written, shared by the readers of results, protocol and defaults files.
//
// A file's bytes are taken in text mode: a CR LF pair reads as one '\n' (a lone CR stays a
// character). In the defaults file a byte 26 (Ctrl-Z) ends the file, as DOS text files
// did; in results and protocol files it is an ordinary character, so that a name holding it
// loads back whole. Lines are read in pieces of at most 79 characters, stopping after the
// line feed: a longer line comes in pieces, and each piece counts as a line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/assay.h"
#include "platform/format_check.h"

namespace vorn {

enum class CtrlZ { kEndsTheFile, kIsText };

// Every '\n' becomes CR LF.
std::string to_dos_text(std::string_view text);
// Appends printf-style text (VORN's file formats are written by such formats).
void append_format(std::string& text, const char* format, ...) VORN_PRINTF(2, 3);

// Reads a file's bytes in text mode as VORN's readers do, piece by piece or character by
// character.
class TextReader {
  public:
    static constexpr std::size_t kMostPieceLength = 79;

    TextReader(std::string_view bytes, CtrlZ ctrl_z, std::string file_name);

    // The next piece of at most 79 characters, ending after its line feed when that fits;
    // false at the end of the text. The piece stays valid until the next read.
    bool next_piece(std::string_view& piece);
    // The next character, or -1 at the end of the text.
    int next_char();
    // The line, counted from 1, of the last piece or character read; the line after the
    // last when the text has ended.
    int line() const { return line_; }
    // Reads pieces until one begins with `keyword`; it must begin within the next 8 pieces.
    // False, with `error` set, when it does not.
    bool read_lines(const char* keyword, FileError& error);
    // A section's value: the piece after the marker `keyword`. False with `error` set when
    // the marker is missing or the file ends after it.
    bool section_value(const char* keyword, std::string_view& value, FileError& error);
    // The error for this file at the current line.
    FileError error(std::string what) const;

  private:
    // The next character in text mode (a CR LF pair is one '\n'), or -1 at the end.
    int take();

    std::string_view bytes_;  // up to a Ctrl-Z where that ends the file
    std::string file_name_;
    std::size_t position_ = 0;
    int line_ = 1;
    int line_feeds_ = 0;  // read so far
    std::string piece_;
};

// The piece as a text value reads it: up to a NUL byte if it holds one.
std::string_view c_text(std::string_view piece);
// True when the piece begins with `keyword`.
bool begins_with(std::string_view piece, std::string_view keyword);
// The line that ends a list of samples or names: its first six characters are those of
// "ENDHERE" (so a sample named ENDHERxxx ends the list too).
bool is_end_line(std::string_view piece);
// A text value (cell line, target, name) from its line: the whole piece, without its line
// feed and the blanks and CR before it, cut to `capacity` characters.
std::string copy_string(std::string_view piece, std::size_t capacity);

}  // namespace vorn
