// The three framed windows, the standard screen state and the drawing helpers.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/frame_chars.h"
#include "platform/console.h"
#include "shell/dataset.h"
#include "shell/shell.h"

namespace {

constexpr int kBlankCell = 255;

}  // namespace

// From here on positions count from the window's corner, so window row 2 is screen row 9, until
// restore_screen selects the whole screen again. Window rows 1 and 10 are not painted, and the
// spare last row lets the bottom corner in column 40 be written without scrolling the box.
void make_window() {
    con_window(21, 8, 60, 17);
    con_background(kRed);
    con_text_color(kWhite);
    con_goto(1, 2);
    frame_line(kFrameTopLeft, kFrameTopRight, 38);
    for (int y = 3; y <= 8; ++y) {
        con_goto(1, y);
        con_putc(kFrameVertical);
        // Wipes what lay under the dialog. delchars puts the cursor back at column 2, so the right
        // side needs its own con_goto.
        delchars(38);
        con_goto(40, y);
        con_putc(kFrameVertical);
    }
    con_goto(1, 9);
    frame_line(kFrameBottomLeft, kFrameBottomRight, 38);
}

void make_big_window() {
    con_window(1, 1, kScreenColumns, kScreenRows);
    con_background(ds.background_color);
    con_text_color(kYellow);
    // Blanks the inside as well, so only the frame is left to draw.
    con_clear();
    con_goto(1, 2);
    frame_line(kFrameTopLeft, kFrameTopRight, 78);
    for (int y = 3; y <= 23; ++y) {
        con_goto(1, y);
        con_putc(kFrameVertical);
        con_goto(80, y);
        con_putc(kFrameVertical);
    }
    con_goto(1, 24);
    frame_line(kFrameBottomLeft, kFrameBottomRight, 78);
}

void make_change_window(const char* ww) {
    con_window(21, 9, 60, 16);
    con_background(kGreen);
    con_clear();
    // One row taller than the cleared area, so that the last corner moves the cursor onto
    // the extra row instead of scrolling the frame away.
    con_window(21, 9, 60, 17);
    con_goto(1, 1);
    con_text_color(kBlack);
    frame_line(kFrameTopLeft, kFrameTopRight, 38);
    for (int y = 2; y <= 7; ++y) {
        con_goto(1, y);
        con_putc(kFrameVertical);
        con_goto(40, y);
        con_putc(kFrameVertical);
    }
    con_goto(1, 8);
    frame_line(kFrameBottomLeft, kFrameBottomRight, 38);
    // The title replaces the middle of the top line: one of 10 characters starts at (40 - 10) / 2
    // = 15. The colours stay black on green for the caller's text.
    write_at((40 - static_cast<int>(std::strlen(ww))) / 2, 1, ww);
}

void restore_screen() {
    con_window(1, 1, kScreenColumns, kScreenRows);
    con_text_color(kYellow);
    con_background(ds.background_color);
}

// Only the column is saved; the row is read after writing. The run must therefore end before the
// window's last column, or the cursor would come back on a lower row. make_window blanks columns 2
// to 39 of 40, which just fits.
void delchars(int number_of_chars) {
    const int column = con_where_x();
    for (int i = 0; i < number_of_chars; ++i) {
        con_putc(kBlankCell);
    }
    con_goto(column, con_where_y());
}

void frame_line(int left, int right, int middle_count) {
    con_putc(left);
    for (int i = 0; i < middle_count; ++i) {
        con_putc(kFrameHorizontal);
    }
    con_putc(right);
}

void blank_at(int x, int y, int count) {
    con_goto(x, y);
    delchars(count);
}

void write_at(int x, int y, const char* text) {
    con_goto(x, y);
    con_puts(text);
}

void write_at_f(int x, int y, const char* format, ...) {
    // Room for a full screen of text; anything longer is cut.
    char text[kScreenColumns * kScreenRows + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    write_at(x, y, text);
}

void write_whole_at_f(int x, int y, int last_column, const char* format, ...) {
    char text[kScreenColumns + 1];
    va_list args;
    va_start(args, format);
    // The length of the whole text, even when the buffer holds only a part of it, so a cut number
    // is still seen as too long below.
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // With x = 70 and last_column = 79, ten characters end at column 79 and are written; eleven
    // would end at 80 and are left out. A negative length is a formatting error and writes
    // nothing.
    if (length >= 0 && x + length - 1 <= last_column) {
        write_at(x, y, text);
    }
}
