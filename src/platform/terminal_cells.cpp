#include "platform/terminal_cells.h"

#include "platform/cp437.h"

namespace {

// The PC numbers its colours blue, green, red (bits 0, 1, 2); the terminal red, green,
// blue.
constexpr short kCursesColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kBright = 8;
constexpr int kLightGrayBackground = 7;

// The terminal's line-drawing set has only single lines: every frame character (the lines,
// corners, tees and crossings of code page 437, 0xB3 to 0xDA) becomes the single-line one
// of its shape.
constexpr unsigned char kFirstFrameByte = 0xB3;
constexpr char kLineDrawing[] = {
    'x', 'u', 'u', 'u', 'k', 'k', 'u', 'x', 'k', 'j', 'j', 'j', 'k', 'm',  // 0xB3 to 0xC0
    'v', 'w', 't', 'q', 'n', 't', 't', 'm', 'l', 'v', 'w', 't', 'q', 'n',  // 0xC1 to 0xCE
    'v', 'v', 'w', 'w', 'm', 'm', 'l', 'l', 'n', 'n', 'j', 'l',            // 0xCF to 0xDA
};

char line_drawing_for(unsigned char byte) {
    const int index = byte - kFirstFrameByte;
    if (index < 0 || index >= static_cast<int>(sizeof kLineDrawing)) {
        return 0;
    }
    return kLineDrawing[index];
}

bool is_ascii(char32_t code_point) {
    return code_point >= 0x20 && code_point < 0x7F;
}

}  // namespace

TerminalColors terminal_colors(unsigned char attr, int palette_size) {
    const int text = attr & 0x0F;
    const int background = (attr >> 4) & 0x07;
    const bool bright = (text & kBright) != 0;
    TerminalColors colors{kCursesColor[text & 0x07], kCursesColor[background], false, false};
    if (palette_size == 0) {
        colors.reverse = background == kLightGrayBackground;
    }
    if (bright && palette_size >= 16) {
        colors.text = static_cast<short>(colors.text + kBright);
    } else if (bright) {
        colors.bold = true;
    }
    return colors;
}

TerminalGlyph terminal_glyph(unsigned char byte, GlyphSet set, bool (*representable)(char32_t)) {
    const char32_t code_point = cp437_to_unicode(byte);
    if (is_ascii(code_point)) {
        return TerminalGlyph{code_point, 0};
    }
    if (set == GlyphSet::kAscii) {
        return TerminalGlyph{static_cast<char32_t>(cp437_to_ascii(byte)), line_drawing_for(byte)};
    }
    return TerminalGlyph{representable(code_point) ? code_point : U'?', 0};
}
