/*
 * Lays out texts in lines whose widths are counted in characters by utf8_length. table_line places
 * each cell from two running positions, where the line has got to and where the columns would
 * stand. heading_lines feeds its pieces to one HeadingLines object, which holds the finished lines
 * and the open one; its text() comes last, since it closes the open line.
 */
#include "core/text_columns.h"

#include <algorithm>

#include "core/text_encoding.h"

namespace vorn {

namespace {

std::string without_trailing_blanks(std::string text) {
    // For an empty text or one of blanks alone the search gives npos, and npos + 1 is 0, so
    // everything is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t blank = std::min(text.find(' ', start), text.size());
        if (blank > start) {
            words.push_back(text.substr(start, blank - start));
        }
        start = blank + 1;
    }
    return words;
}

// Heading lines being written: the finished ones and the one being filled.
class HeadingLines {
  public:
    explicit HeadingLines(std::size_t width) : width_(width) {}

    bool fits(const std::string& text, const std::string& separator) const {
        // The separator counts without its blank, which is dropped if the line ends here: 70
        // characters, a text of 8 and ", " make 79 and fit a width of 79.
        return utf8_length(line_ + text + without_trailing_blanks(separator)) <= width_;
    }
    bool line_is_empty() const { return line_.size() == indent_.size(); }

    // Adds the text to this line, or to a new one when it does not fit here.
    void add(const std::string& text, const std::string& separator) {
        // An empty line takes even a text that is too wide, since a new line would give it no more
        // room.
        if (!line_is_empty() && !fits(text, separator)) {
            new_line();
        }
        line_ += text + separator;
    }
    void new_line() {
        finished_ += without_trailing_blanks(line_) + "\n";
        indent_ = "  ";
        line_ = indent_;
    }
    std::string text() { return finished_ + without_trailing_blanks(line_) + "\n"; }

  private:
    std::size_t width_;
    std::string finished_;
    std::string indent_;
    std::string line_;
};

}  // namespace

std::string table_line(const std::vector<TableColumn>& columns,
                       const std::vector<std::string>& texts) {
    std::string line;
    std::size_t used = 0;        // characters of the line so far
    std::size_t column_end = 0;  // where the column ends when every text keeps to its width
    for (std::size_t i = 0; i < columns.size() && i < texts.size(); ++i) {
        const std::size_t gap = i == 0 ? 0 : 1;
        const std::size_t column_start = column_end + gap;
        column_end = column_start + columns[i].width;
        const std::size_t length = utf8_length(texts[i]);
        const std::size_t wanted = columns[i].alignment == CellAlignment::kLeft
                                       ? column_start
                                       : column_end - std::min(length, columns[i].width);
        // With a left column of 5 and a right one of 4, "abcdefg" runs to 7; "12" wants 10 - 2 = 8
        // and may start at 7 + 1 = 8, so it still ends at 10.
        const std::size_t start = std::max(wanted, used + gap);
        line.append(start - used, ' ');
        line += texts[i];
        used = start + length;
    }
    return without_trailing_blanks(line);
}

std::string heading_lines(const std::vector<HeadingPiece>& pieces, std::size_t width) {
    HeadingLines lines(width);
    for (const HeadingPiece& piece : pieces) {
        if (lines.fits(piece.text, piece.separator)) {
            lines.add(piece.text, piece.separator);
            continue;
        }
        if (!lines.line_is_empty()) {
            lines.new_line();
        }
        // Asked again because the new line has room for the piece, less its indent.
        if (lines.fits(piece.text, piece.separator)) {
            lines.add(piece.text, piece.separator);
            continue;
        }
        // Too long for a line of its own: broken between its words.
        const std::vector<std::string> words = words_of(piece.text);
        // A piece without words still has to put its separator on the line.
        if (words.empty()) {
            lines.add(piece.text, piece.separator);
        }
        for (std::size_t w = 0; w < words.size(); ++w) {
            lines.add(words[w], w + 1 == words.size() ? piece.separator : " ");
        }
    }
    return lines.text();
}

}  // namespace vorn
