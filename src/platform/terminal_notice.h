// A terminal too small for VORN's screen: the notice it shows in its place, and the
// request that asks the terminal to grow.
#pragma once

#include <string>
#include <vector>

// "VORN needs a terminal of 80 x 25; this one is <terminal_columns> x <terminal_rows>. ..."
std::string too_small_notice(int terminal_columns, int terminal_rows);
// `text` in lines of at most `width` characters, broken between words. A word longer than
// a line is broken where the line ends.
std::vector<std::string> wrap_in_words(const std::string& text, int width);

// The question at start to a terminal smaller than VORN's screen: the size of its text
// area (XTWINOPS 18).
extern const char kWindowSizeQuestion[];
// The request to a terminal of `terminal_columns` x `terminal_rows` to grow to fit the screen
// (XTWINOPS 8), keeping a side that is already large enough; "" when it fits, or when `answers` (as
// the key decoder gives them) hold no report of its size: a terminal that does not answer the
// question is not sent window operations it may not know.
std::string window_size_request(const std::vector<std::string>& answers, int terminal_columns,
                                int terminal_rows);
