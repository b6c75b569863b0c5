// The text console VORN draws on: a virtual 80 x 25 colour text screen.
//
// Every cell holds a code page 437 byte and a colour attribute (background in the high
// nibble, text colour in the low one), exactly as the PC's text memory did. The screen
// here is the model; a backend (the real terminal, or the scripted console of the tests)
// only shows it and supplies keys, waits and the speaker.
//
// Positions are (column, row), counted from 1 and relative to the current text window.
#pragma once

#include <cstdint>

#include "platform/format_check.h"

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// The 16 text-mode colour numbers.
enum ConsoleColor {
    kBlack = 0,
    kBlue = 1,
    kGreen = 2,
    kCyan = 3,
    kRed = 4,
    kMagenta = 5,
    kBrown = 6,
    kLightGray = 7,
    kDarkGray = 8,
    kLightBlue = 9,
    kLightGreen = 10,
    kLightCyan = 11,
    kLightRed = 12,
    kLightMagenta = 13,
    kYellow = 14,
    kWhite = 15,
};

// Key codes as the PC keyboard delivers them.
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyBackspace = 8;
// Scan codes that follow a 0 for an extended key.
constexpr int kScanUp = 72;
constexpr int kScanDown = 80;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanHome = 71;
constexpr int kScanEnd = 79;
constexpr int kScanPageUp = 73;
constexpr int kScanPageDown = 81;
constexpr int kScanInsert = 82;
constexpr int kScanDelete = 83;
constexpr int kScanF1 = 59;  // F1 to F10 are 59 to 68
constexpr int kScanF11 = 133;
constexpr int kScanF12 = 134;
// Ctrl-@ (Ctrl-2) reads on the PC as 0 followed by 3.
constexpr int kScanControlAt = 3;
// An extended key the PC keyboard has no code for: an escape sequence of the terminal's
// that is no PC key, or Alt with a key. No command takes it for a real key.
constexpr int kScanUnknown = 0xFF;

struct ScreenCell {
    unsigned char ch;
    unsigned char attr;
};

enum class CursorShape { kHidden, kUnderline };

// A rectangle of the screen whose cells moved one row up (the bottom row came in blank)
// or down (the top row came in blank). A terminal can move the same cells itself instead
// of being sent them again.
struct ScreenScroll {
    int left, top, right, bottom;  // screen positions, inclusive
    bool up;
    unsigned char blank_attr;  // the colours of the row that came in
};

// How many of the latest scrolls the console keeps for a backend.
constexpr int kScrollsKept = 16;

// Everything the console remembers. Backends read it to show the screen.
struct ConsoleState {
    ScreenCell cells[kScreenRows][kScreenColumns];
    int win_left, win_top, win_right, win_bottom;  // screen positions, inclusive
    int cursor_x, cursor_y;                        // relative to the window, from 1
    int text_color;                                // 0 to 15
    int background_color;                          // 0 to 7
    CursorShape cursor;
    // Every scroll counts; the latest kScrollsKept are in `scrolls`, the n-th (from 0) at
    // n % kScrollsKept. A backend that remembers the count it last showed knows which
    // scrolls it has not shown yet, or that it missed some.
    unsigned long scroll_count;
    ScreenScroll scrolls[kScrollsKept];
};

// What a backend supplies. read_key and wait_ms are the moments the program waits: a
// terminal backend brings the terminal up to date with the virtual screen there.
class ConsoleBackend {
  public:
    // An extended key comes back as kExtendedKey | scan code; every other key as its
    // code page 437 byte (1 to 255).
    static constexpr int kExtendedKey = 0x100;

    virtual ~ConsoleBackend() = default;
    virtual int read_key(const ConsoleState& screen) = 0;
    virtual void discard_typed_ahead() = 0;
    virtual void wait_ms(const ConsoleState& screen, int milliseconds) = 0;
    virtual void tone_start(int hertz) = 0;
    virtual void tone_stop() = 0;
};

// Connects a backend and puts the console in its power-on state: the whole screen as the
// window, blank light grey on black, underline cursor at (1, 1).
void con_attach(ConsoleBackend* backend);
const ConsoleState& con_state();

// Text window, given in screen positions. The cursor goes to the window's (1, 1).
// A rectangle that does not fit the screen is ignored.
void con_window(int left, int top, int right, int bottom);
// Clears the window in the current background colour; the cursor goes to (1, 1).
void con_clear();
// Moves the cursor within the window; a position outside it is ignored.
void con_goto(int x, int y);
int con_where_x();
int con_where_y();

// Writes one character at the cursor and advances it, wrapping at the right edge and
// scrolling the window when the cursor moves below its bottom row. CR, LF, BS and BEL
// act as controls; every other byte shows as its code page 437 glyph.
void con_putc(int c);
void con_puts(const char* text);
void con_printf(const char* format, ...) VORN_PRINTF(1, 2);

void con_text_color(int color);  // 0 to 15
void con_background(int color);  // only the low three bits count
void con_low_intensity();        // clears the bright bit of the text colour
void con_cursor(CursorShape shape);

void con_clear_eol();   // from the cursor to the window's right edge; the cursor stays
void con_insert_row();  // a blank row at the cursor's row; the bottom row is lost

// Copies a screen rectangle (screen positions, inclusive) out to or back from a buffer of
// (right - left + 1) * (bottom - top + 1) cells, each the character byte plus the colour
// byte shifted left by eight.
void con_save_rect(int left, int top, int right, int bottom, std::uint16_t* buffer);
void con_restore_rect(int left, int top, int right, int bottom, const std::uint16_t* buffer);

// Keys. An extended key reads as 0, then its scan code on the next call.
int con_getkey();
int con_getkey_echo();
// Line input of at most `limit` characters into buffer (which holds limit + 1 bytes).
// Returns the number of characters stored.
int con_read_line(char* buffer, int limit);
void con_flush_keys();

void con_tone(int hertz);
void con_tone_off();
void con_wait_ms(int milliseconds);
