// How a cell of the virtual screen shows on a terminal: its colours and its glyph.
#pragma once

// The terminal colours for a cell's colour attribute (background in bits 4-6, text colour
// in bits 0-3). Colour numbers are the terminal's (curses) palette indexes.
struct TerminalColors {
    short text;
    short background;
    bool bold;     // the bright text colours on a terminal of eight colours or none
    bool reverse;  // on a terminal without colours: the light grey bars (input fields,
                   // highlighted rows, key hints) in reverse video
};
TerminalColors terminal_colors(unsigned char attr, int palette_size);

// Which characters a cell can be drawn with.
enum class GlyphSet {
    kUnicode,  // a UTF-8 locale: every code page 437 glyph as its Unicode character
    kAscii,    // any other locale: ASCII only, frames in the terminal's line-drawing set
               // where it draws them with ASCII bytes (see line_drawing_in_ascii)
};

struct TerminalGlyph {
    char32_t code_point;  // the character to show, unless line_drawing is used
    char line_drawing;    // the line-drawing set's character (as in ACS_ULCORNER), or 0;
                          // where the terminal lacks it, code_point is its ASCII stand-in
};
// `representable` tells whether the current locale can show a code point in one cell; a
// glyph it cannot show becomes '?'. In ASCII every glyph is its closest ASCII character
// (the lines and corners of frames '-', '|' and '+'), and the lines and corners of frames
// have their line-drawing character too.
TerminalGlyph terminal_glyph(unsigned char byte, GlyphSet set, bool (*representable)(char32_t));

// Whether a terminal draws every line-drawing character VORN uses with a byte of plain
// ASCII sent between `enter` and `exit` (its smacs and rmacs), as its terminfo `acsc`
// (pairs of a line-drawing character and the byte the terminal takes for it) says. A
// missing capability is nullptr. Many descriptions for PC consoles map the lines to code
// page 437 bytes above 0x7F, which a terminal not in UTF-8 may read as controls.
bool line_drawing_in_ascii(const char* acsc, const char* enter, const char* exit);
