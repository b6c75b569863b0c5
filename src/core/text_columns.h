// The text tables of the batch commands, laid out for an 80-column terminal: cells in
// columns one blank apart, counted in characters (names hold letters such as ä), and heading
// lines broken between their pieces instead of running past the edge.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vorn {

// The widest line a table writes: one less than the terminal, whose last column would wrap.
constexpr std::size_t kTableLineWidth = 79;

enum class CellAlignment { kLeft, kRight };

// A column of a text table: how many characters its ordinary values and its heading take.
struct TableColumn {
    std::size_t width;
    CellAlignment alignment;
};

// One line of a table: each text in its column (a right-aligned one ending where its column
// ends), the columns one blank apart. A text wider than its column is never cut: it takes
// the room it needs and moves the rest of the line right only as far as it must, so the
// next columns stand where they belong again as soon as there is room. No blanks at the end.
std::string table_line(const std::vector<TableColumn>& columns,
                       const std::vector<std::string>& texts);

// A piece of a heading line and what follows it (", ", ": " or nothing).
struct HeadingPiece {
    std::string text;
    std::string separator;
};

// The pieces one after another as lines of at most `width` characters, each ended by a line
// feed: a line is broken between pieces (the separator's blank left off at the end of the
// line), and between the words of a piece only where the piece is too long for a line of
// its own. Each line after the first is indented by two blanks. A word longer than a line
// stands whole on a line of its own.
std::string heading_lines(const std::vector<HeadingPiece>& pieces,
                          std::size_t width = kTableLineWidth);

}  // namespace vorn
