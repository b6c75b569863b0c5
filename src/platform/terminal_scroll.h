// Scrolls of a part of the screen done by the terminal itself.
//
// When a window of the virtual screen scrolls, its cells move by a row. ncurses finds such
// moves only between whole rows of the terminal, so a window that shares its rows with
// other text (the file chooser's list beside its banner) costs a rewrite of most of its
// rows. A terminal with left and right margins (DECSLRM, as xterm has) can move just the
// window's rectangle; VORN asks the terminal at start whether it has them, and where it
// does, it moves every rectangle that scrolled before ncurses brings the rest up to date.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

// Whether the terminal's answers (as the key decoder gives them) say that it knows the
// left/right margin mode.
bool margins_in_answers(const std::vector<std::string>& answers);

// Whether a scroll is better done on whole rows of the terminal (the columns beside the
// rectangle hold the same cells on every row, and the row that comes in has few of them
// to write again) than inside left and right margins.
bool scroll_whole_rows(const ConsoleState& screen, const ScreenScroll& scroll,
                       int terminal_columns);

// The question to ask the terminal about its margins (DECRQM), or "" where its
// description has none of the capabilities a scroll inside margins needs.
std::string terminal_scroll_question();
// Takes over the scrolls where the question was asked and `answers` say the terminal has
// margins. Returns whether it did.
bool terminal_scroll_start(const std::vector<std::string>& answers);
// The scrolls themselves are done in terminal_scroll_show (terminal_curses.h).
