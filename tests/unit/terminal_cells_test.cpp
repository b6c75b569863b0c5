// How a cell's colours and character show on a terminal.
#include "platform/terminal_cells.h"

#include <gtest/gtest.h>

#include "platform/console.h"

namespace {

// Packs a screen attribute as the console stores it: text colour in the low four bits, background
// from bit 4 up. Text 14 on background 1 gives 0x1E. A background above 7 would set bit 7, so the
// table masks white with & 7.
unsigned char attr(int text, int background) {
    return static_cast<unsigned char>((background << 4) | text);
}

// One colour pair at one palette size, where 0 stands for a terminal without colours. The expected
// numbers follow the terminal's order, not the console's. Yellow on blue is 11 on 4 with 256
// colours; with 8 there is no 11, so it becomes 3 on 4 and bold carries the brightness.
struct ColorCase {
    int text, background, palette;
    short expect_text, expect_background;
    bool expect_bold;
    // Defaults to false so that rows for terminals with colours can leave it out.
    bool expect_reverse = false;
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
    // No colours: the light grey bars in reverse video, bright text bold.
    {kBlack, kWhite & 7, 0, 0, 7, false, true},
    {kRed, kWhite & 7, 0, 1, 7, false, true},
    {kYellow, kBlue, 0, 3, 4, true, false},
    {kWhite, kRed, 0, 7, 1, true, false},
    {kBlack, kGreen, 0, 0, 2, false, false},
    {kBlack, kWhite & 7, 8, 0, 7, false, false},
};

TEST(TerminalCells, ColoursFollowThePaletteOrBold) {
    for (const ColorCase& c : kColorCases) {
        const TerminalColors colors = terminal_colors(attr(c.text, c.background), c.palette);
        EXPECT_EQ(colors.text, c.expect_text) << c.text << " on " << c.background;
        EXPECT_EQ(colors.background, c.expect_background) << c.text << " on " << c.background;
        EXPECT_EQ(colors.bold, c.expect_bold) << c.text << " on " << c.background;
        EXPECT_EQ(colors.reverse, c.expect_reverse) << c.text << " on " << c.background;
    }
}

TEST(TerminalCells, OnlyTheLowThreeBitsOfTheBackgroundShow) {
    // 0x9E splits into text 14 and background 9; 9 & 7 is 1, the console's blue, which the
    // terminal numbers 4.
    EXPECT_EQ(terminal_colors(0x9E, 256).background, 4);  // blink bit set: still blue
}

// Plays a locale that can show every character. Plain functions serve here because GlyphCase holds
// a function pointer.
bool everything(char32_t) {
    return true;
}
// Plays a locale that can show no character. Even then 'A' must come through unchanged, while byte
// 130 falls back to '?'.
bool nothing(char32_t) {
    return false;
}

// The byte is a code page 437 character. The last field is the letter that names a line in acsc,
// or 0 when the glyph is no frame part.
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
    // ASCII: frames in the line-drawing set, with an ASCII stand-in ('+', '-', '|'); every
    // other glyph as its closest ASCII character, whatever the locale could show.
    {201, GlyphSet::kAscii, nothing, U'+', 'l'},
    {187, GlyphSet::kAscii, nothing, U'+', 'k'},
    {200, GlyphSet::kAscii, nothing, U'+', 'm'},
    {188, GlyphSet::kAscii, nothing, U'+', 'j'},
    {205, GlyphSet::kAscii, nothing, U'-', 'q'},
    {186, GlyphSet::kAscii, nothing, U'|', 'x'},
    {204, GlyphSet::kAscii, nothing, U'+', 't'},
    {185, GlyphSet::kAscii, nothing, U'+', 'u'},
    {203, GlyphSet::kAscii, nothing, U'+', 'w'},
    {202, GlyphSet::kAscii, nothing, U'+', 'v'},
    {0xC4, GlyphSet::kAscii, nothing, U'-', 'q'},
    {0xB3, GlyphSet::kAscii, nothing, U'|', 'x'},
    {0xDA, GlyphSet::kAscii, nothing, U'+', 'l'},
    {0x18, GlyphSet::kAscii, nothing, U'^', 0},
    {0x19, GlyphSet::kAscii, nothing, U'v', 0},
    {0xB1, GlyphSet::kAscii, nothing, U'#', 0},
    {255, GlyphSet::kAscii, nothing, U' ', 0},
    {'@', GlyphSet::kAscii, nothing, U'@', 0},
    {130, GlyphSet::kAscii, everything, U'e', 0},
    {154, GlyphSet::kAscii, everything, U'U', 0},  // Ü, 0x9A: never a C1 control byte
    {0x9B, GlyphSet::kAscii, everything, U'c', 0},
    {230, GlyphSet::kAscii, nothing, U'u', 0},
};

TEST(TerminalCells, GlyphsAreUnicodeOrAscii) {
    for (const GlyphCase& c : kGlyphCases) {
        const TerminalGlyph glyph = terminal_glyph(c.byte, c.set, c.representable);
        // Widened to int so that a failure prints the byte's number, not a raw character.
        EXPECT_EQ(glyph.code_point, c.expect_code_point) << int{c.byte};
        EXPECT_EQ(glyph.line_drawing, c.expect_line_drawing) << int{c.byte};
    }
}

TEST(TerminalCells, EveryAsciiStandInIsPrintableAscii) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int byte = 0; byte < 256; ++byte) {
        const TerminalGlyph glyph =
            terminal_glyph(static_cast<unsigned char>(byte), GlyphSet::kAscii, everything);
        // The two bounds admit 0x20 to 0x7E, keeping out control bytes, DEL and everything from
        // 0x80 up.
        EXPECT_GE(glyph.code_point, U' ') << byte;
        EXPECT_LT(glyph.code_point, 0x7Fu) << byte;
    }
}

// acsc pairs a line-drawing character with the byte the terminal takes for it.
constexpr char kVt100Acsc[] = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// ansi, pcansi, cons25: the lines are code page 437 bytes.
constexpr char kPcAcsc[] =
    "+\020,\021-\030.\0310\333`\004a\261f\370g\361h\260j\331k\277l\332m\300n\305o~p\304q\304r\304s_"
    "t\303u\264v\301w\302x\263y\363z\362{\343|\330}\234~\376";

// A null acsc, enter or exit means the terminal does not have that capability.
struct LineDrawingCase {
    const char* what;
    const char* acsc;
    const char* enter;
    const char* exit;
    bool in_ascii;
};

// Control bytes are fine in the enter and exit strings (ESC, shift out) but not as the byte for a
// line. In "the last pair wins", q is first paired with 0xC4 and then with itself, so the result
// is ASCII. The odd string has 23 characters: eleven pairs and a lone x that is ignored.
const LineDrawingCase kLineDrawingCases[] = {
    {"vt100", kVt100Acsc, "\x1b(0", "\x1b(B", true},
    {"shift out and in", kVt100Acsc, "\x0e", "\x0f", true},
    {"PC console, bytes above 0x7F", kPcAcsc, "\x1b[11m", "\x1b[10m", false},
    {"no acsc", nullptr, "\x1b(0", "\x1b(B", false},
    {"no smacs", kVt100Acsc, nullptr, "\x1b(B", false},
    {"no rmacs", kVt100Acsc, "\x1b(0", nullptr, false},
    {"smacs above 0x7F", kVt100Acsc,
     "\x9b"
     "11m",
     "\x1b(B", false},
    {"one line missing (no n)", "jjkkllmmqqttuuvvwwxx", "\x1b(0", "\x1b(B", false},
    {"every line VORN draws", "jjkkllmmnnqqttuuvvwwxx", "\x1b(0", "\x1b(B", true},
    {"one line above 0x7F", "jjkkllmmnnqqttuuvvwwx\263", "\x1b(0", "\x1b(B", false},
    {"the last pair wins", "q\304jjkkllmmnnqqttuuvvwwxx", "\x1b(0", "\x1b(B", true},
    {"a control byte", "jjkkllmmnnq\x01ttuuvvwwxx", "\x1b(0", "\x1b(B", false},
    {"an odd length", "jjkkllmmnnqqttuuvvwwxxx", "\x1b(0", "\x1b(B", true},
};

TEST(TerminalCells, LineDrawingOnlyWhereEveryLineIsAnAsciiByte) {
    for (const LineDrawingCase& c : kLineDrawingCases) {
        EXPECT_EQ(line_drawing_in_ascii(c.acsc, c.enter, c.exit), c.in_ascii) << c.what;
    }
}

}  // namespace
