// The virtual text screen and its edge behaviour: window-relative positions, wrap at the
// right edge, scrolling only when the cursor moves below the bottom row.
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned char kBlank = ' ';

// The drawing functions below share it. It starts all zero, and with window edges of 0
// cell_in_window would index row -1, so con_attach has to run before anything is drawn.
ConsoleState state;
ConsoleBackend* backend = nullptr;
// The scan code still to be delivered after an extended key's 0.
int pending_scan = -1;

unsigned char current_attr() {
    return static_cast<unsigned char>((state.background_color << 4) | state.text_color);
}

int window_width() {
    return state.win_right - state.win_left + 1;
}
int window_height() {
    return state.win_bottom - state.win_top + 1;
}

ScreenCell& cell_in_window(int x, int y) {
    // The window edge and the position both count from 1 and the array from 0, hence the 2: in a
    // window whose top is row 5, y = 1 is cells[4]. Nothing is checked here; con_window and
    // con_goto keep the values in range.
    return state.cells[state.win_top + y - 2][state.win_left + x - 2];
}

void blank_window_row(int y) {
    for (int x = 1; x <= window_width(); ++x) {
        cell_in_window(x, y) = ScreenCell{kBlank, current_attr()};
    }
}

// Notes a scroll of the rows `top` to `bottom` of the window (window rows) for the backend.
void record_scroll(int top, int bottom, bool up) {
    // With 16 kept, the scroll numbered 17 goes into slot 1 and overwrites number 1.
    ScreenScroll& scroll = state.scrolls[state.scroll_count % kScrollsKept];
    scroll = ScreenScroll{
        state.win_left, state.win_top + top - 1, state.win_right, state.win_top + bottom - 1, up,
        current_attr()};
    ++state.scroll_count;
}

void scroll_window_up() {
    record_scroll(1, window_height(), true);
    // Copies from the top down, so each row is read before it is overwritten; the other direction
    // would spread the bottom row over the whole window.
    for (int y = 1; y < window_height(); ++y) {
        for (int x = 1; x <= window_width(); ++x) {
            cell_in_window(x, y) = cell_in_window(x, y + 1);
        }
    }
    blank_window_row(window_height());
}

// Moves the cursor one row down, scrolling the window when it is on the bottom row.
void line_feed() {
    if (state.cursor_y < window_height()) {
        ++state.cursor_y;
    } else {
        scroll_window_up();
    }
}

void write_glyph(unsigned char c) {
    cell_in_window(state.cursor_x, state.cursor_y) = ScreenCell{c, current_attr()};
    // The wrap happens as soon as the last column is filled, not at the next character, so a glyph
    // in the window's bottom right cell scrolls the window at once.
    if (state.cursor_x < window_width()) {
        ++state.cursor_x;
    } else {
        state.cursor_x = 1;
        line_feed();
    }
}

}  // namespace

// The window and colours are set before con_clear, which blanks just the current window in the
// current colours. scroll_count is not reset, so a newly attached backend may find it above 0.
void con_attach(ConsoleBackend* new_backend) {
    backend = new_backend;
    pending_scan = -1;
    state.win_left = 1;
    state.win_top = 1;
    state.win_right = kScreenColumns;
    state.win_bottom = kScreenRows;
    state.text_color = kLightGray;
    state.background_color = kBlack;
    state.cursor = CursorShape::kUnderline;
    con_clear();
}

const ConsoleState& con_state() {
    return state;
}

void con_window(int left, int top, int right, int bottom) {
    // cell_in_window relies on this check to stay inside the cell array. When it fails, the old
    // window and cursor stay in force.
    if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
        top > bottom) {
        return;
    }
    state.win_left = left;
    state.win_top = top;
    state.win_right = right;
    state.win_bottom = bottom;
    state.cursor_x = 1;
    state.cursor_y = 1;
}

void con_clear() {
    for (int y = 1; y <= window_height(); ++y) {
        blank_window_row(y);
    }
    state.cursor_x = 1;
    state.cursor_y = 1;
}

void con_goto(int x, int y) {
    if (x < 1 || y < 1 || x > window_width() || y > window_height()) {
        return;
    }
    state.cursor_x = x;
    state.cursor_y = y;
}

int con_where_x() {
    return state.cursor_x;
}
int con_where_y() {
    return state.cursor_y;
}

void con_putc(int c) {
    switch (c) {
        case '\r':
            state.cursor_x = 1;
            break;
        case '\n':
            // The column is kept, so text that is to start at the left of the next row needs
            // "\r\n".
            line_feed();
            break;
        case '\b':
            // Backspace moves without erasing and stops at column 1; it does not go back to the
            // row above.
            if (state.cursor_x > 1) {
                --state.cursor_x;
            }
            break;
        case '\a':
            con_tone(750);
            con_wait_ms(150);
            con_tone_off();
            break;
        default:
            write_glyph(static_cast<unsigned char>(c));
            break;
    }
}

void con_puts(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        con_putc(static_cast<unsigned char>(*p));
    }
}

void con_printf(const char* format, ...) {
    // No formatted write of VORN's is longer than a screen row or two; the buffer takes
    // a whole screen so that nothing is ever cut.
    char text[kScreenColumns * kScreenRows + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    con_puts(text);
}

void con_text_color(int color) {
    state.text_color = color & 0x0F;
}
void con_background(int color) {
    state.background_color = color & 0x07;
}
void con_low_intensity() {
    state.text_color &= 0x07;
}
void con_cursor(CursorShape shape) {
    state.cursor = shape;
}

void con_clear_eol() {
    for (int x = state.cursor_x; x <= window_width(); ++x) {
        cell_in_window(x, state.cursor_y) = ScreenCell{kBlank, current_attr()};
    }
}

void con_insert_row() {
    record_scroll(state.cursor_y, window_height(), false);
    // Copies from the bottom up, the reverse of scroll_window_up, so that each row is read before
    // the one above lands on it.
    for (int y = window_height(); y > state.cursor_y; --y) {
        for (int x = 1; x <= window_width(); ++x) {
            cell_in_window(x, y) = cell_in_window(x, y - 1);
        }
    }
    blank_window_row(state.cursor_y);
}

// The positions are used without regard to the window and without a check: the caller keeps them
// within 80 columns and 25 rows. A white 'A' on blue is stored as 0x1F41.
void con_save_rect(int left, int top, int right, int bottom, std::uint16_t* buffer) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const ScreenCell& cell = state.cells[y - 1][x - 1];
            *buffer++ = static_cast<std::uint16_t>(cell.ch | (cell.attr << 8));
        }
    }
}

void con_restore_rect(int left, int top, int right, int bottom, const std::uint16_t* buffer) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const std::uint16_t value = *buffer++;
            state.cells[y - 1][x - 1] = ScreenCell{static_cast<unsigned char>(value & 0xFF),
                                                   static_cast<unsigned char>(value >> 8)};
        }
    }
}

int con_getkey() {
    if (pending_scan >= 0) {
        const int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    const int key = backend->read_key(state);
    // Up arrives as 0x148: this call returns 0, and the next returns 72 without asking the
    // backend.
    if (key & ConsoleBackend::kExtendedKey) {
        pending_scan = key & 0xFF;
        return 0;
    }
    return key & 0xFF;
}

int con_getkey_echo() {
    const int key = con_getkey();
    con_putc(key);
    return key;
}

// Ctrl-Z marks the end of a DOS text file: typed into a name and saved, it would cut every
// file holding that name short, and the file could no longer be loaded. It is not taken.
constexpr int kCtrlZ = 26;

int con_read_line(char* buffer, int limit) {
    int length = 0;
    for (;;) {
        const int key = con_getkey();
        if (key == kKeyEnter) {
            break;
        }
        const bool extended = key == 0;
        // The scan code is fetched at once; left for the next round, the 72 of the Up key would be
        // taken as the letter H.
        const int scan = extended ? con_getkey() : 0;
        if (key == kKeyBackspace || (extended && scan == kScanLeft)) {
            if (length > 0) {
                --length;
                con_puts("\b \b");
            }
        } else if (!extended && key != kCtrlZ && length < limit) {
            buffer[length++] = static_cast<char>(key);
            con_putc(key);
        }
    }
    buffer[length] = '\0';
    return length;
}

void con_flush_keys() {
    // A scan code still waiting belongs to a key that is being thrown away; kept, it would come
    // back as the next key.
    pending_scan = -1;
    backend->discard_typed_ahead();
}

void con_tone(int hertz) {
    backend->tone_start(hertz);
}
void con_tone_off() {
    backend->tone_stop();
}
void con_wait_ms(int milliseconds) {
    backend->wait_ms(state, milliseconds);
}
