// How a cell of the virtual screen shows on a terminal: its colours and its glyph.
#pragma once

// The terminal colours for a cell's colour attribute (background in bits 4-6, text colour
// in bits 0-3). Colour numbers are the terminal's (curses) palette indexes.
struct TerminalColors {
    short text;
    short background;
    bool bold;  // the bright text colours on a terminal of only eight colours
};
TerminalColors terminal_colors(unsigned char attr, int palette_size);

// Which characters a cell can be drawn with.
enum class GlyphSet {
    kUnicode,      // a UTF-8 locale: every code page 437 glyph as its Unicode character
    kLineDrawing,  // no UTF-8: the terminal's line-drawing set for frames and arrows
};

struct TerminalGlyph {
    char32_t code_point;  // the character to show, unless line_drawing is set
    char line_drawing;    // the line-drawing set's character (as in ACS_ULCORNER), or 0
};
// `representable` tells whether the current locale can show a code point in one cell; in
// the line-drawing set a glyph it cannot show becomes '?'.
TerminalGlyph terminal_glyph(unsigned char byte, GlyphSet set, bool (*representable)(char32_t));
