// Scrolls of a part of the screen done by the terminal itself.
//
// When a window of the virtual screen scrolls, its cells move by a row. ncurses finds such
// moves only between whole rows of the terminal, so a window that shares its rows with
// other text (the file chooser's list beside its banner) costs a rewrite of most of its
// rows. A terminal with left and right margins (DECSLRM, as xterm has) can move just the
// window's rectangle; VORN asks the terminal at start whether it has them, and where it
// does, it moves every rectangle that scrolled before ncurses brings the rest up to date.
#pragma once

#include <cstddef>

#include "platform/console.h"

// What the terminal answered to the margin question and the device attributes request
// that follows it.
struct MarginReplies {
    bool complete;  // the device attributes came back: no further answer will come
    bool margins;   // the terminal knows the left/right margin mode
};
MarginReplies parse_margin_replies(const char* bytes, std::size_t length);

// Whether a scroll is better done on whole rows of the terminal (the columns beside the
// rectangle hold the same cells on every row, and the row that comes in has few of them
// to write again) than inside left and right margins.
bool scroll_whole_rows(const ConsoleState& screen, const ScreenScroll& scroll,
                       int terminal_columns);

// Asks the terminal about its margins (after raw mode is on) and, when it has them, takes
// over the scrolls. Returns whether it did.
bool terminal_scroll_start();
// The scrolls themselves are done in terminal_scroll_show (terminal_curses.h).
