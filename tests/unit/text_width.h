// What an 80-column terminal shows of a command's text output: every line whole, without
// wrapping, when it is at most 79 characters (not bytes: "ä" and "µ" are two bytes each).
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/text_encoding.h"

inline void expect_lines_fit(const std::string& text, std::size_t width) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        EXPECT_LE(vorn::utf8_length(line), width) << "line " << number << ": " << line;
    }
    EXPECT_GT(number, 0);
}
