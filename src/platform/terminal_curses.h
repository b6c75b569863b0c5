// What the terminal backend's files share that speaks ncurses.
#pragma once

#include <curses.h>

#include "platform/console.h"

// A string capability of the terminal's description, or nullptr when it has none.
const char* terminal_capability(const char* name);

// The ncurses cell that shows a cell of the virtual screen (terminal.cpp).
cchar_t terminal_cell(const ScreenCell& cell);

// Moves on the terminal, and in ncurses' picture of it, the rectangles that scrolled since
// the last call (terminal_scroll.cpp); with `skip` (a full repaint follows) they are only
// noted as done.
void terminal_scroll_show(const ConsoleState& screen, bool skip);
