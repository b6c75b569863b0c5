// The virtual screen's edge behaviour, which every drawing routine relies on.
#include "platform/console.h"

#include <cstdint>
#include <vector>

#include "support/harness.h"

namespace {

using ConsoleTest = VornTest;

// screen_dump gives one line feed per row and no trailing blanks, so 25 line feeds mean 25 empty
// rows. The colours are read at the last cell to show that the fill reaches the far corner.
TEST_F(ConsoleTest, PowerOnStateIsBlankLightGreyOnBlack) {
    EXPECT_EQ(screen_dump(), std::string(25, '\n'));
    EXPECT_EQ(screen_text_color(80, 25), kLightGray);
    EXPECT_EQ(screen_background(80, 25), kBlack);
    EXPECT_EQ(con_state().cursor, CursorShape::kUnderline);
}

// One move: x and y are asked for, expect_x and expect_y are where the cursor must stand
// afterwards, all counted from 1 within the window and not the screen.
struct GotoCase {
    int x, y;
    int expect_x, expect_y;
};

TEST_F(ConsoleTest, PositionsOutsideTheWindowAreIgnored) {
    const GotoCase cases[] = {
        {5, 3, 5, 3}, {0, 3, 7, 2},   {11, 3, 7, 2}, {5, 0, 7, 2},
        {5, 5, 7, 2}, {10, 4, 10, 4}, {1, 1, 1, 1},
    };
    con_window(21, 8, 30, 11);  // 10 columns, 4 rows
    for (const GotoCase& c : cases) {
        // Starting from 7,2, a place no case asks for, makes an ignored move visible. In this
        // window 10,4 is the last cell; 11,3 and 5,5 lie one step beyond its right and bottom
        // edges.
        con_goto(7, 2);
        con_goto(c.x, c.y);
        EXPECT_EQ(con_where_x(), c.expect_x) << c.x << "," << c.y;
        EXPECT_EQ(con_where_y(), c.expect_y) << c.x << "," << c.y;
    }
}

TEST_F(ConsoleTest, WindowThatDoesNotFitTheScreenIsIgnored) {
    // The valid window comes first and has to survive the other three, which fail by a left edge
    // of 0, a right edge of 81 and a left edge beyond the right one. The last also has bottom row
    // 6, so only win_left tells it apart.
    con_window(10, 5, 20, 6);
    con_window(0, 1, 80, 25);
    con_window(1, 1, 81, 25);
    con_window(30, 5, 20, 6);
    EXPECT_EQ(con_state().win_left, 10);
    EXPECT_EQ(con_state().win_bottom, 6);
}

TEST_F(ConsoleTest, WritingInTheRightmostColumnWrapsToTheNextRow) {
    con_window(11, 5, 15, 7);
    // Five letters fill row 1 of the window, f and g go to row 2, and the cursor waits in column
    // 3.
    con_puts("abcdefg");
    EXPECT_EQ(screen_text(11, 5, 5), "abcde");
    EXPECT_EQ(screen_text(11, 6, 2), "fg");
    EXPECT_EQ(con_where_x(), 3);
    EXPECT_EQ(con_where_y(), 2);
    EXPECT_EQ(screen_text(16, 5, 1), " ");  // nothing outside the window
}

TEST_F(ConsoleTest, ScrollsOnlyWhenTheCursorMovesBelowTheBottomRow) {
    con_window(11, 5, 15, 7);
    // The window holds 3 rows of 5, 15 cells. Fourteen characters leave the last cell free; the
    // fifteenth fills it and scrolls at once, without waiting for a sixteenth.
    con_puts("11111222223333");
    EXPECT_EQ(screen_text(11, 5, 5), "11111");  // bottom row not yet full: no scroll
    con_puts("3");                              // the bottom-right cell: the window scrolls
    EXPECT_EQ(screen_text(11, 5, 5), "22222");
    EXPECT_EQ(screen_text(11, 6, 5), "33333");
    EXPECT_EQ(screen_text(11, 7, 5), "     ");
    EXPECT_EQ(con_where_x(), 1);
    EXPECT_EQ(con_where_y(), 3);
}

TEST_F(ConsoleTest, ScrollingKeepsEverythingOutsideTheWindow) {
    con_goto(10, 4);
    con_puts("above");
    con_goto(10, 8);
    con_puts("below");
    con_window(11, 5, 15, 7);
    // From row 1 of a three-row window, two line feeds reach the bottom row and the other two
    // scroll. The texts lie directly above and below the window and begin one column left of it,
    // where a scroll with a wrong edge would move them.
    con_puts("\n\n\n\n");
    EXPECT_EQ(screen_text(10, 4, 5), "above");
    EXPECT_EQ(screen_text(10, 8, 5), "below");
}

TEST_F(ConsoleTest, ControlCharacters) {
    con_window(1, 1, 80, 3);
    con_goto(5, 1);
    con_puts("ab\rc");  // CR: column 1 of the same row
    EXPECT_EQ(screen_text(1, 1, 6), "c   ab");
    con_puts("\n");  // LF: one row down, column kept
    EXPECT_EQ(con_where_x(), 2);
    EXPECT_EQ(con_where_y(), 2);
    // The cursor goes from column 2 to 4 and back to 2, where z overwrites x. The y stays, as a
    // backspace moves the cursor and erases nothing.
    con_puts("xy\b\bz");  // BS: one column left
    EXPECT_EQ(screen_text(2, 2, 2), "zy");
    con_goto(1, 2);
    con_puts("\b");  // BS at column 1 stays
    EXPECT_EQ(con_where_x(), 1);
    con_goto(1, 3);
    con_puts("\n");  // LF on the bottom row scrolls
    EXPECT_EQ(screen_text(2, 1, 2), "zy");
    EXPECT_TRUE(console.tones().empty());
    con_puts("\a");  // BEL beeps and writes nothing
    ASSERT_EQ(console.tones().size(), 2u);
    EXPECT_GT(console.tones()[0].hertz, 0);
    EXPECT_EQ(console.tones()[1].hertz, 0);
    EXPECT_EQ(screen_text(1, 3, 1), " ");
}

TEST_F(ConsoleTest, ColoursAndLowIntensity) {
    con_text_color(kWhite);
    con_background(kLightBlue);  // only the low three bits: blue
    con_putc('A');
    EXPECT_EQ(screen_text_color(1, 1), kWhite);
    EXPECT_EQ(screen_background(1, 1), kBlue);
    con_low_intensity();
    con_putc('B');
    EXPECT_EQ(screen_text_color(2, 1), kLightGray);
    con_background(9);
    con_clear();
    EXPECT_EQ(screen_background(80, 25), kBlue);
}

TEST_F(ConsoleTest, ClearEndOfRowAndInsertRow) {
    con_window(11, 5, 20, 8);
    for (const char* row : {"row1", "row2", "row3", "row4"}) {
        con_puts(row);
        con_puts("\r\n");
    }
    // The fourth CR LF scrolled: rows now read row2 row3 row4 and an empty one.
    con_goto(3, 1);
    con_background(kRed);
    con_clear_eol();
    EXPECT_EQ(screen_text(11, 5, 4), "ro  ");
    EXPECT_EQ(screen_background(20, 5), kRed);
    EXPECT_EQ(screen_background(10, 5), kBlack);
    EXPECT_EQ(con_where_x(), 3);
    con_goto(2, 2);
    // The new row takes the current background. The texts row3 and row4 move down one, and the
    // empty row at the bottom drops out of the window.
    con_insert_row();
    EXPECT_EQ(screen_text(11, 6, 4), "    ");
    EXPECT_EQ(screen_background(11, 6), kRed);
    EXPECT_EQ(screen_text(11, 7, 4), "row3");
    EXPECT_EQ(screen_text(11, 8, 4), "row4");
    EXPECT_EQ(con_where_x(), 2);
    EXPECT_EQ(con_where_y(), 2);
}

// A terminal backend moves the cells of a scroll itself, so every scroll must be told
// with its rectangle, direction and the colours of the row that came in.
TEST_F(ConsoleTest, ScrollsAreRecordedForTheBackend) {
    // Scroll number n lies at n % kScrollsKept in the list, so the entries are found from the
    // count taken beforehand and not from 0.
    const unsigned long before = con_state().scroll_count;
    con_window(5, 3, 20, 23);
    con_background(kBlue);
    con_goto(1, 21);
    con_puts("\r\n");  // on the bottom row: the window moves up
    con_goto(1, 4);
    con_insert_row();  // rows 4 to 21 of the window move down
    con_window(1, 1, 80, 25);
    con_puts("no scroll\r\n");
    ASSERT_EQ(con_state().scroll_count, before + 2);
    const ScreenScroll& up = con_state().scrolls[before % kScrollsKept];
    const ScreenScroll& down = con_state().scrolls[(before + 1) % kScrollsKept];
    EXPECT_EQ((std::vector<int>{up.left, up.top, up.right, up.bottom, up.up}),
              (std::vector<int>{5, 3, 20, 23, 1}));
    EXPECT_EQ(up.blank_attr, kBlue << 4 | kLightGray);
    EXPECT_EQ((std::vector<int>{down.left, down.top, down.right, down.bottom, down.up}),
              (std::vector<int>{5, 6, 20, 23, 0}));
}

TEST_F(ConsoleTest, RectangleCopiedOutAndBack) {
    con_text_color(kGreen);
    con_goto(21, 9);
    con_puts("saved");
    std::uint16_t buffer[40 * 8];
    con_save_rect(21, 9, 60, 16, buffer);
    // A cell is the character in the low byte and the attribute in the high byte; the black
    // background adds nothing to it.
    EXPECT_EQ(buffer[0], 's' | (kGreen << 8));
    con_background(kRed);
    con_clear();
    con_restore_rect(21, 9, 60, 16, buffer);
    EXPECT_EQ(screen_text(21, 9, 5), "saved");
    EXPECT_EQ(screen_text_color(21, 9), kGreen);
    EXPECT_EQ(screen_background(60, 16), kBlack);
    EXPECT_EQ(screen_background(61, 16), kRed);
}

TEST_F(ConsoleTest, GlyphsOfCodePage437) {
    con_putc(201);
    con_putc(205);
    con_putc(0x18);
    con_putc(0x19);
    con_putc(255);
    con_putc(27);
    EXPECT_EQ(screen_text(1, 1, 6), "╔═↑↓ ←");
    // Byte 255 looks the same as a blank on the screen, so the cell's own byte is read as well.
    // Byte 27 is drawn as an arrow and starts no escape sequence.
    EXPECT_EQ(screen_byte(5, 1), 255);
}

TEST_F(ConsoleTest, KeysWithAndWithoutEcho) {
    console.type("a").up().type("b");
    EXPECT_EQ(con_getkey(), 'a');
    // An arrow key takes two reads, a 0 and then its scan code.
    EXPECT_EQ(con_getkey(), 0);
    EXPECT_EQ(con_getkey(), kScanUp);
    EXPECT_EQ(con_getkey_echo(), 'b');
    EXPECT_EQ(screen_text(1, 1, 2), "b ");
    EXPECT_THROW(con_getkey(), ScriptEnded);
}

// One line typed at the prompt: limit is the most characters taken, stored the text in the buffer,
// and shown the 7 cells from the start of the input, two more than the limit of 5, so that drawing
// past it would be seen.
struct LineCase {
    const char* name;
    std::function<void(ScriptedConsole&)> keys;
    int limit;
    std::string stored;
    std::string shown;
};

TEST_F(ConsoleTest, LineInput) {
    const LineCase cases[] = {
        {"plain", [](ScriptedConsole& c) { c.type("abc\r"); }, 5, "abc", "abc    "},
        {"limit", [](ScriptedConsole& c) { c.type("abcdefgh\r"); }, 5, "abcde", "abcde  "},
        {"backspace", [](ScriptedConsole& c) { c.type("abc\bd\r"); }, 5, "abd", "abd    "},
        {"left arrow", [](ScriptedConsole& c) { c.type("abc").left().type("\r"); }, 5, "ab",
         "ab     "},
        {"backspace at empty", [](ScriptedConsole& c) { c.type("\b\b").left().type("x\r"); }, 5,
         "x", "x      "},
        {"other extended keys ignored",
         [](ScriptedConsole& c) {
             c.type("a").up().right().extended(kScanF1).extended(kScanUnknown).type("b\r");
         },
         5, "ab", "ab     "},
        {"escape stored",
         [](ScriptedConsole& c) {
             // The literal is split because a hex escape takes in all hex digits that follow;
             // joined, the 1 would become part of the escape.
             c.type(
                 "\x1b"
                 "1\r");
         },
         5,
         "\x1b"
         "1",
         "←1     "},
        {"empty", [](ScriptedConsole& c) { c.type("\r"); }, 5, "", "       "},
        {"ctrl-z not taken",
         [](ScriptedConsole& c) {
             c.type(
                 "a\x1a"
                 "b\r");
         },
         5, "ab", "ab     "},
        {"after limit, backspace frees room", [](ScriptedConsole& c) { c.type("abcdefg\bxy\r"); },
         5, "abcdx", "abcdx  "},
    };
    for (const LineCase& c : cases) {
        con_attach(&console);
        ScriptedConsole script;
        c.keys(script);
        con_attach(&script);
        con_goto(3, 2);
        char buffer[16];
        const int length = con_read_line(buffer, c.limit);
        EXPECT_EQ(std::string(buffer), c.stored) << c.name;
        EXPECT_EQ(length, static_cast<int>(c.stored.size())) << c.name;
        EXPECT_EQ(screen_text(3, 2, 7), c.shown) << c.name;
    }
}

TEST_F(ConsoleTest, DiscardingKeysTypedAheadKeepsKeysNotYetTyped) {
    console.type_at(100, "xy").type("z");
    // The wait takes the clock past 100 ms, so x and y count as typed ahead and are thrown away.
    con_wait_ms(500);
    con_flush_keys();
    EXPECT_EQ(con_getkey(), 'z');
}

TEST_F(ConsoleTest, KeyTypedLaterIsNotDiscardedEarly) {
    console.type_at(1000, "q");
    con_flush_keys();  // at 0 ms the key is not typed yet
    // Reading a key that is due later moves the virtual clock on to its time, here 1000 ms.
    EXPECT_EQ(con_getkey(), 'q');
    EXPECT_EQ(console.clock_ms(), 1000);
}

TEST_F(ConsoleTest, WaitsAndTonesRunOnTheVirtualClock) {
    con_tone(400);
    con_wait_ms(100);
    con_tone_off();
    con_wait_ms(2000);
    EXPECT_EQ(console.clock_ms(), 2100);
    ASSERT_EQ(console.tones().size(), 2u);
    EXPECT_EQ(console.tones()[0].at_ms, 0);
    EXPECT_EQ(console.tones()[0].hertz, 400);
    EXPECT_EQ(console.tones()[1].at_ms, 100);
    EXPECT_EQ(console.tones()[1].hertz, 0);
}

}  // namespace
