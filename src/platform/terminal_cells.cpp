#include "platform/terminal_cells.h"

#include "platform/cp437.h"

namespace {

// The PC numbers its colours blue, green, red (bits 0, 1, 2); the terminal red, green,
// blue.
constexpr short kCursesColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kBright = 8;

struct LineDrawingGlyph {
    unsigned char byte;
    char line_drawing;
};

// The terminal's line-drawing set has only single lines: every frame character becomes
// the single-line one of its shape. Arrows, shades and a few symbols have their own.
constexpr LineDrawingGlyph kLineDrawing[] = {
    {0xB3, 'x'}, {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'}, {0xB7, 'k'}, {0xB8, 'k'}, {0xB9, 'u'},
    {0xBA, 'x'}, {0xBB, 'k'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'}, {0xBF, 'k'}, {0xC0, 'm'},
    {0xC1, 'v'}, {0xC2, 'w'}, {0xC3, 't'}, {0xC4, 'q'}, {0xC5, 'n'}, {0xC6, 't'}, {0xC7, 't'},
    {0xC8, 'm'}, {0xC9, 'l'}, {0xCA, 'v'}, {0xCB, 'w'}, {0xCC, 't'}, {0xCD, 'q'}, {0xCE, 'n'},
    {0xCF, 'v'}, {0xD0, 'v'}, {0xD1, 'w'}, {0xD2, 'w'}, {0xD3, 'm'}, {0xD4, 'm'}, {0xD5, 'l'},
    {0xD6, 'l'}, {0xD7, 'n'}, {0xD8, 'n'}, {0xD9, 'j'}, {0xDA, 'l'}, {0xB0, 'h'}, {0xB1, 'a'},
    {0xB2, 'a'}, {0xDB, '0'}, {0x18, '-'}, {0x19, '.'}, {0x1A, '+'}, {0x1B, ','}, {0x1E, '-'},
    {0x1F, '.'}, {0x10, '+'}, {0x11, ','}, {0xF8, 'f'}, {0xF1, 'g'}, {0xF9, '~'}, {0xFA, '~'},
    {0x07, '~'}, {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'}, {0x9C, '}'}, {0x04, '`'},
};

char line_drawing_for(unsigned char byte) {
    for (const LineDrawingGlyph& glyph : kLineDrawing) {
        if (glyph.byte == byte) {
            return glyph.line_drawing;
        }
    }
    return 0;
}

bool is_ascii(char32_t code_point) {
    return code_point >= 0x20 && code_point < 0x7F;
}

}  // namespace

TerminalColors terminal_colors(unsigned char attr, int palette_size) {
    const int text = attr & 0x0F;
    const int background = (attr >> 4) & 0x07;
    const bool bright = (text & kBright) != 0;
    TerminalColors colors{kCursesColor[text & 0x07], kCursesColor[background], false};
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
    if (set == GlyphSet::kLineDrawing) {
        const char line_drawing = line_drawing_for(byte);
        if (line_drawing != 0) {
            return TerminalGlyph{code_point, line_drawing};
        }
    }
    return TerminalGlyph{representable(code_point) ? code_point : U'?', 0};
}
