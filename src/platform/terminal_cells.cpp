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

// A frame in plain ASCII: horizontal and vertical lines, and '+' for every corner, tee and
// crossing.
char32_t ascii_frame_character(char line_drawing) {
    switch (line_drawing) {
        case 'q':
            return U'-';
        case 'x':
            return U'|';
        default:
            return U'+';
    }
}

bool all_ascii(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (static_cast<unsigned char>(*p) > 0x7F) {
            return false;
        }
    }
    return true;
}

// The byte that `acsc` maps a line-drawing character to (the last pair wins, as in the
// terminal library), or 0.
unsigned char acsc_byte(const char* acsc, char line_drawing) {
    unsigned char mapped = 0;
    for (const char* p = acsc; p[0] != '\0' && p[1] != '\0'; p += 2) {
        if (p[0] == line_drawing) {
            mapped = static_cast<unsigned char>(p[1]);
        }
    }
    return mapped;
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
        const char line_drawing = line_drawing_for(byte);
        const char32_t stand_in = line_drawing != 0 ? ascii_frame_character(line_drawing)
                                                    : static_cast<char32_t>(cp437_to_ascii(byte));
        return TerminalGlyph{stand_in, line_drawing};
    }
    return TerminalGlyph{representable(code_point) ? code_point : U'?', 0};
}

bool line_drawing_in_ascii(const char* acsc, const char* enter, const char* exit) {
    if (acsc == nullptr || enter == nullptr || exit == nullptr || !all_ascii(enter) ||
        !all_ascii(exit)) {
        return false;
    }
    for (const char line_drawing : kLineDrawing) {
        const unsigned char mapped = acsc_byte(acsc, line_drawing);
        if (mapped < 0x20 || mapped >= 0x7F) {
            return false;
        }
    }
    return true;
}
