// The terminal's answer about left and right margins, and the choice of how a scroll of a
// part of the screen is done on the terminal.
#include "platform/terminal_scroll.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/terminal_input.h"

namespace {

struct ReplyCase {
    const char* name;
    std::string bytes;
    bool complete, margins;
};

const ReplyCase kReplyCases[] = {
    {"xterm: mode reset", "\x1b[?69;2$y\x1b[?64;1;2;6;9;15;18;21;22c", true, true},
    {"mode set", "\x1b[?69;1$y\x1b[?62c", true, true},
    {"permanently set", "\x1b[?69;3$y\x1b[?1;2c", true, true},
    {"not recognised", "\x1b[?69;0$y\x1b[?62;22c", true, false},
    {"permanently reset", "\x1b[?69;4$y\x1b[?62c", true, false},
    {"question ignored", "\x1b[?1;2c", true, false},
    {"device attributes still to come", "\x1b[?69;2$y", false, true},
    {"cut inside the answer", "\x1b[?69;2$", false, false},
    {"other mode", "\x1b[?690;2$y\x1b[?6c", true, false},
    {"keys typed before the answers", "ab\x1b[A\x1b[?69;2$y\x1b[?6c", true, true},
    {"nothing", "", false, false},
};

// The bytes as they come from the terminal, through the key decoder.
TEST(MarginReplies, AnswersOfTerminals) {
    for (const ReplyCase& c : kReplyCases) {
        KeyDecoder decoder(KeyDecoder::Charset::kUtf8, 25);
        decoder.feed(c.bytes.data(), c.bytes.size(), 0);
        const std::vector<std::string> answers = decoder.take_answers();
        EXPECT_EQ(has_device_attributes(answers), c.complete) << c.name;
        EXPECT_EQ(margins_in_answers(answers), c.margins) << c.name;
    }
}

unsigned char attr(int text, int background) {
    return static_cast<unsigned char>((background << 4) | text);
}

// A screen of yellow on blue blanks with a frame in columns 1 and 80 from row 2 to 24.
ConsoleState framed_screen() {
    ConsoleState screen;
    std::memset(&screen, 0, sizeof screen);
    for (auto& row : screen.cells) {
        for (ScreenCell& cell : row) {
            cell = ScreenCell{' ', attr(kYellow, kBlue)};
        }
    }
    for (int y = 1; y < 24; ++y) {
        screen.cells[y][0].ch = 0xBA;
        screen.cells[y][79].ch = 0xBA;
    }
    return screen;
}

TEST(ScrollChoice, WholeRowsWhenTheCellsBesideAreTheSameOnEveryRowAndFew) {
    ConsoleState screen = framed_screen();
    const ScreenScroll table{2, 5, 79, 21, true, attr(kYellow, kBlue)};
    EXPECT_TRUE(scroll_whole_rows(screen, table, 80));
    const ScreenScroll full_width{1, 3, 80, 23, false, attr(kYellow, kBlue)};
    EXPECT_TRUE(scroll_whole_rows(screen, full_width, 80));

    // A divider inside the frame: still the same on every row, and few cells to write.
    for (int y = 2; y <= 22; ++y) {
        screen.cells[y][21].ch = 0xBA;
    }
    const ScreenScroll list{5, 3, 20, 23, true, attr(kYellow, kBlue)};
    EXPECT_TRUE(scroll_whole_rows(screen, list, 80));

    // A banner beside some of the rows: whole rows would move it.
    screen.cells[12][40].ch = '@';
    EXPECT_FALSE(scroll_whole_rows(screen, list, 80));
}

TEST(ScrollChoice, MarginsWhenTheRowThatComesInHasManyCellsBeside) {
    ConsoleState screen = framed_screen();
    for (int y = 0; y < 25; ++y) {
        for (int x = 40; x < 50; ++x) {
            screen.cells[y][x].ch = '-';  // the same on every row, but ten cells to write
        }
    }
    EXPECT_FALSE(
        scroll_whole_rows(screen, ScreenScroll{2, 5, 39, 21, true, attr(kYellow, kBlue)}, 80));
    // Cells beside in other colours than the row that comes in count as well.
    ConsoleState coloured = framed_screen();
    for (int y = 0; y < 25; ++y) {
        for (int x = 60; x < 66; ++x) {
            coloured.cells[y][x].attr = attr(kBlack, kLightGray);
        }
    }
    EXPECT_FALSE(
        scroll_whole_rows(coloured, ScreenScroll{2, 5, 39, 21, true, attr(kYellow, kBlue)}, 80));
}

TEST(ScrollChoice, OnAWiderTerminalOnlyAScrollAcrossTheWholeTerminalTakesWholeRows) {
    const ConsoleState screen = framed_screen();
    EXPECT_FALSE(
        scroll_whole_rows(screen, ScreenScroll{1, 3, 80, 23, true, attr(kYellow, kBlue)}, 100));
    EXPECT_TRUE(
        scroll_whole_rows(screen, ScreenScroll{1, 3, 80, 23, true, attr(kYellow, kBlue)}, 80));
}

}  // namespace
