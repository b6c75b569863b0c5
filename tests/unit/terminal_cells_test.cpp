// How a cell's colours and character show on a terminal.
#include "platform/terminal_cells.h"

#include <gtest/gtest.h>

#include "platform/console.h"

namespace {

unsigned char attr(int text, int background) {
    return static_cast<unsigned char>((background << 4) | text);
}

struct ColorCase {
    int text, background, palette;
    short expect_text, expect_background;
    bool expect_bold;
};

// Terminal palette: 0 black, 1 red, 2 green, 3 yellow (brown), 4 blue, 5 magenta, 6 cyan,
// 7 white (light grey), and 8 to 15 their bright versions.
const ColorCase kColorCases[] = {
    {kYellow, kBlue, 256, 11, 4, false},
    {kWhite, kRed, 256, 15, 1, false},
    {kBlack, kGreen, 256, 0, 2, false},
    {kRed, kWhite & 7, 256, 1, 7, false},
    {kLightGray, kBlack, 256, 7, 0, false},
    {kBrown, kCyan, 16, 3, 6, false},
    {kLightCyan, kMagenta, 16, 14, 5, false},
    {kYellow, kBlue, 8, 3, 4, true},
    {kWhite, kRed, 8, 7, 1, true},
    {kDarkGray, kBlack, 8, 0, 0, true},
    {kLightGray, kBlack, 8, 7, 0, false},
};

TEST(TerminalCells, ColoursFollowThePaletteOrBold) {
    for (const ColorCase& c : kColorCases) {
        const TerminalColors colors = terminal_colors(attr(c.text, c.background), c.palette);
        EXPECT_EQ(colors.text, c.expect_text) << c.text << " on " << c.background;
        EXPECT_EQ(colors.background, c.expect_background) << c.text << " on " << c.background;
        EXPECT_EQ(colors.bold, c.expect_bold) << c.text << " on " << c.background;
    }
}

TEST(TerminalCells, OnlyTheLowThreeBitsOfTheBackgroundShow) {
    EXPECT_EQ(terminal_colors(0x9E, 256).background, 4);  // blink bit set: still blue
}

bool everything(char32_t) {
    return true;
}
bool nothing(char32_t) {
    return false;
}

struct GlyphCase {
    unsigned char byte;
    GlyphSet set;
    bool (*representable)(char32_t);
    char32_t expect_code_point;
    char expect_line_drawing;
};

const GlyphCase kGlyphCases[] = {
    {201, GlyphSet::kUnicode, everything, U'╔', 0},
    {205, GlyphSet::kUnicode, everything, U'═', 0},
    {0x18, GlyphSet::kUnicode, everything, U'↑', 0},
    {0x19, GlyphSet::kUnicode, everything, U'↓', 0},
    {255, GlyphSet::kUnicode, everything, U' ', 0},
    {0, GlyphSet::kUnicode, everything, U' ', 0},
    {'A', GlyphSet::kUnicode, nothing, U'A', 0},
    {130, GlyphSet::kUnicode, nothing, U'?', 0},  // a glyph the terminal cannot show
    {201, GlyphSet::kLineDrawing, nothing, U'╔', 'l'},
    {187, GlyphSet::kLineDrawing, nothing, U'╗', 'k'},
    {200, GlyphSet::kLineDrawing, nothing, U'╚', 'm'},
    {188, GlyphSet::kLineDrawing, nothing, U'╝', 'j'},
    {205, GlyphSet::kLineDrawing, nothing, U'═', 'q'},
    {186, GlyphSet::kLineDrawing, nothing, U'║', 'x'},
    {204, GlyphSet::kLineDrawing, nothing, U'╠', 't'},
    {185, GlyphSet::kLineDrawing, nothing, U'╣', 'u'},
    {203, GlyphSet::kLineDrawing, nothing, U'╦', 'w'},
    {202, GlyphSet::kLineDrawing, nothing, U'╩', 'v'},
    {0x18, GlyphSet::kLineDrawing, nothing, U'↑', '-'},
    {0x19, GlyphSet::kLineDrawing, nothing, U'↓', '.'},
    {255, GlyphSet::kLineDrawing, nothing, U' ', 0},
    {'@', GlyphSet::kLineDrawing, nothing, U'@', 0},
    {130, GlyphSet::kLineDrawing, everything, U'é', 0},  // e.g. a Latin-1 locale
    {130, GlyphSet::kLineDrawing, nothing, U'?', 0},
};

TEST(TerminalCells, GlyphsAreUnicodeOrTheLineDrawingSet) {
    for (const GlyphCase& c : kGlyphCases) {
        const TerminalGlyph glyph = terminal_glyph(c.byte, c.set, c.representable);
        EXPECT_EQ(glyph.code_point, c.expect_code_point) << int{c.byte};
        EXPECT_EQ(glyph.line_drawing, c.expect_line_drawing) << int{c.byte};
    }
}

}  // namespace
