// The program's spine: welcome screen, main menu and loop, exit sequence, the framed
// windows and the common prompts.
#include "shell/shell.h"

#include <string>

#include "platform/console.h"
#include "shell/dataset.h"
#include "support/harness.h"

namespace {

using ShellTest = VornTest;

// The main menu as it must look, row by row (rows 1 to 24; row 25 is blank).
const char* const kMenu =
    "\n"
    "\n"
    "          ╔══════════════════════════════════════════════════════════╗\n"
    "          ╠═══════════════════════[ MAIN MENU ]══════════════════════╣\n"
    "          ║                                                          ║\n"
    "          ║             1) Enter CPM's from the keyboard             ║\n"
    "          ║                                                          ║\n"
    "          ║             2) Load CPM's from the file                  ║\n"
    "          ║                                                          ║\n"
    "          ║             3) Display initial counts                    ║\n"
    "          ║                                                          ║\n"
    "          ║             4) Send output to display                    ║\n"
    "          ║                                                          ║\n"
    "          ║             5) Send output to the printer                ║\n"
    "          ║                                                          ║\n"
    "          ║             6) Save output to a file                     ║\n"
    "          ║                                                          ║\n"
    "          ║             7) Change defaults                           ║\n"
    "          ║                                                          ║\n"
    "          ║                                                          ║\n"
    "          ╠═══════════════════════[ ESC TO QUIT ]════════════════════╣\n"
    "          ╚══════════════════════════════════════════════════════════╝\n"
    "\n"
    "\n"
    "\n";

TEST_F(ShellTest, WelcomeScreenShowsForTwoSecondsInYellowOnBlue) {
    RunResult result = run(welcome_msg);
    EXPECT_FALSE(result.waiting);
    // The scripted clock must stand at exactly two seconds when the call returns.
    EXPECT_EQ(console.clock_ms(), 2000);
    EXPECT_EQ(screen_text(37, 22, 11), "VERSION 2.0");
    EXPECT_EQ(screen_text(24, 24, 37), "Please wait while program is loading:");
    EXPECT_EQ(con_state().cursor, CursorShape::kHidden);
    // Every block letter lies inside its 9 x 5 block, drawn with '@' only.
    struct Word {
        const char* text;
        int first_column;
        int top_row;
    };
    // Letters start 11 columns apart, nine for the block and two as a gap. The seventh letter of
    // WELCOME starts at 3 + 66 = 69 and ends at column 77, inside the 80 columns.
    const Word words[] = {{"WELCOME", 3, 3}, {"TO", 32, 9}, {"VORN", 21, 15}};
    // Indexed by screen coordinates, which start at 1, so row 0 and column 0 stay unused.
    bool inside[26][81] = {};
    for (const Word& w : words) {
        for (int i = 0; w.text[i] != '\0'; ++i) {
            int cells = 0;
            for (int y = w.top_row; y < w.top_row + 5; ++y) {
                for (int x = w.first_column + 11 * i; x < w.first_column + 11 * i + 9; ++x) {
                    inside[y][x] = true;
                    cells += screen_byte(x, y) == '@';
                }
            }
            // A minimum of nine drawn cells out of 45 catches a missing or nearly empty letter
            // without fixing its exact shape.
            EXPECT_GT(cells, 8) << w.text << " letter " << i;
        }
    }
    for (int y = 1; y <= 25; ++y) {
        for (int x = 1; x <= 80; ++x) {
            // The background is checked in every cell, but the text colour only where a letter is
            // drawn.
            EXPECT_EQ(screen_background(x, y), kBlue);
            if (screen_byte(x, y) == '@') {
                EXPECT_TRUE(inside[y][x]) << x << "," << y;
                EXPECT_EQ(screen_text_color(x, y), kYellow);
            }
        }
    }
    // Rows 8 and 14 separate the words, which occupy rows 3 to 7, 9 to 13 and 15 to 19.
    EXPECT_EQ(screen_row(8), std::string(80, ' '));
    EXPECT_EQ(screen_row(14), std::string(80, ' '));
}

TEST_F(ShellTest, MainMenuIsDrawnInTheStandardColours) {
    RunResult result = run_program();
    ASSERT_TRUE(result.waiting);
    EXPECT_EQ(screen_dump(), kMenu);
    EXPECT_EQ(screen_text_color(25, 6), kYellow);
    EXPECT_EQ(screen_background(40, 12), kBlue);
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(con_state().cursor, CursorShape::kHidden);
}

TEST_F(ShellTest, KeysTypedDuringTheWelcomeScreenSelectNothing) {
    // At 500 ms the two-second welcome screen is still showing. If the keys were kept, '1' would
    // choose keyboard entry instead of leaving the menu on screen.
    console.type_at(500, "1x");
    RunResult result = run_program();
    ASSERT_TRUE(result.waiting);
    EXPECT_EQ(screen_dump(), kMenu);
    // The one read is the menu's own, still waiting, so the early keys never reached it.
    EXPECT_EQ(console.key_reads(), 1);
}

TEST_F(ShellTest, EscapeWithNothingUnsavedEndsAtOnceWithTheScreenRestored) {
    console.escape();
    RunResult result = run_program();
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    // The dump drops trailing blanks and ends each row with a line feed, so a cleared screen is 25
    // bare line feeds.
    EXPECT_EQ(screen_dump(), std::string(25, '\n'));
    EXPECT_EQ(screen_text_color(1, 1), kLightGray);
    EXPECT_EQ(screen_background(80, 25), kBlack);
    EXPECT_EQ(con_state().cursor, CursorShape::kUnderline);
}

TEST_F(ShellTest, EscapeWithUnsavedResultsAsksAndCancelBringsTheMenuBack) {
    // A count together with saved_yes at 0 makes an entry that has not been saved. It is set once
    // and must last through all three runs below.
    ds.init_counts[1] = 250.0;
    ds.saved_yes = 0;
    console.escape();
    RunResult result = run_program();
    ASSERT_TRUE(result.waiting);
    EXPECT_EQ(screen_text(27, 11, 29), "Your last entry is not saved!");

    // The first script ended at the question. The program is now run again from the start with a
    // new script, on the same data set.
    ScriptedConsole script;
    con_attach(&script);
    script.escape().type("c");
    result = run_program();
    ASSERT_TRUE(result.waiting);
    EXPECT_EQ(screen_dump(), kMenu);  // on a cleared screen: no trace of the question
    // Cancelling must leave both the entry and its unsaved mark as they were.
    EXPECT_EQ(ds.saved_yes, 0);
    EXPECT_EQ(ds.init_counts[1], 250.0);

    ScriptedConsole again;
    con_attach(&again);
    // Answering 'n' gives up the entry and still ends the program with status 0.
    again.escape().type("n");
    result = run_program();
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

TEST_F(ShellTest, OtherKeysBringTheInvalidEntryDialogThenTheMenu) {
    // Includes 8 and 0, the digits on either side of the valid choices 1 to 7, and ENTER, which
    // must not count as a choice.
    const char* keys[] = {"x", "\r", " ", "8", "0"};
    for (const char* key : keys) {
        reset_data_set();
        ScriptedConsole script;
        script.type(key);
        con_attach(&script);
        RunResult result = run_program();
        // The script has no ENTER to close the dialog, so the run stops inside it and the box can
        // be checked.
        ASSERT_TRUE(result.waiting) << key;
        EXPECT_EQ(screen_text(30, 11, 22), "That was invalid entry") << key;
        EXPECT_EQ(screen_text(28, 12, 26), "Read the options carefully") << key;
        EXPECT_EQ(screen_text(29, 14, 23), "Press ENTER to continue") << key;
        EXPECT_EQ(screen_background(30, 11), kRed) << key;
        EXPECT_EQ(screen_text_color(30, 11), kWhite) << key;
    }
}

// An arrow, and a key of the terminal's that is no PC key (Alt+x, Ctrl+Up, ...).
TEST_F(ShellTest, AnExtendedKeyIsOneInvalidKey) {
    for (const int scan : {kScanDown, kScanUnknown}) {
        reset_data_set();
        ScriptedConsole script;
        // A single ENTER closes a single dialog. If the key counted as two invalid keys, a second
        // dialog would be open at the end and the menu comparison would fail.
        script.extended(scan).enter();
        con_attach(&script);
        RunResult result = run_program();
        ASSERT_TRUE(result.waiting) << scan;
        // After one dialog (with its tune) closed with ENTER the menu is back, waiting for a
        // key.
        EXPECT_FALSE(script.tones().empty()) << scan;
        EXPECT_EQ(screen_dump(), kMenu) << scan;
    }
}

TEST_F(ShellTest, InvalidEntryPlaysTheTuneWaitsForEnterAndRestores) {
    con_background(kBlue);
    // The first three keys must not close the dialog; the ENTER at the end does.
    console.type("a").escape().up().enter();
    RunResult result = run(invalid_entry);
    EXPECT_FALSE(result.waiting);
    // Each pair is a start time in ms and a pitch, with 0 for silence: three 100 ms notes of 400
    // Hz with 100 ms gaps, then 314 Hz from 600 to 1000 ms.
    const std::vector<ToneEvent> expected = {{0, 400},   {100, 0}, {200, 400}, {300, 0},
                                             {400, 400}, {500, 0}, {600, 314}, {1000, 0}};
    // Must be an ASSERT, because the loop below indexes the recorded tones up to the expected
    // size.
    ASSERT_EQ(console.tones().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(console.tones()[i].at_ms, expected[i].at_ms) << i;
        EXPECT_EQ(console.tones()[i].hertz, expected[i].hertz) << i;
    }
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(in_standard_state());
    // The box stays visible after the dialog.
    EXPECT_EQ(screen_text(21, 9, 3), "╔══");
}

TEST_F(ShellTest, PauseIgnoresEveryKeyButEnterAndShowsNothingForThem) {
    // The prompt has no place of its own and appears at the cursor, so the test chooses the
    // position.
    con_goto(10, 10);
    console.type("ab").escape().up().down().enter();
    // Starts at 0, so the value checked below has to be the key that pause_me returns.
    int key = 0;
    run([&] { key = pause_me(1); });
    EXPECT_EQ(key, kKeyEnter);
    EXPECT_EQ(screen_text(10, 10, 27), "Press ENTER to continue... ");
    EXPECT_EQ(console.keys_left(), 0u);
}

TEST_F(ShellTest, DialogBoxOverTheBigWindow) {
    run(make_big_window);
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(con_where_x(), 1);
    EXPECT_EQ(con_where_y(), 25);
    make_window();
    const std::string expected_rows[] = {
        "║                                      ║",  // row 8 of the big window: untouched
        "╔══════════════════════════════════════╗",
        "║                                      ║",
    };
    // The dialog frame covers rows 9 to 16. Rows 8 and 17 of the big window must stay whole,
    // although they lie inside the dialog's text window.
    EXPECT_EQ(screen_text(1, 8, 80), "║" + std::string(78, ' ') + "║");
    EXPECT_EQ(screen_text(21, 9, 40), expected_rows[1]);
    EXPECT_EQ(screen_text(21, 10, 40), expected_rows[2]);
    EXPECT_EQ(screen_text(21, 16, 40), "╚══════════════════════════════════════╝");
    EXPECT_EQ(screen_text(1, 17, 80), "║" + std::string(78, ' ') + "║");
    EXPECT_EQ(screen_background(22, 10), kRed);
    EXPECT_EQ(screen_background(21, 8), ds.background_color);
    EXPECT_EQ(screen_background(21, 17), ds.background_color);
    EXPECT_EQ(screen_text(1, 2, 1), "╔");
    EXPECT_EQ(screen_text(80, 24, 1), "╝");
    // The text window is the box's, white on red, cursor at column 1 of window row 10.
    EXPECT_EQ(con_state().win_left, 21);
    EXPECT_EQ(con_state().win_top, 8);
    // Window row 10 is screen row 8 + 10 - 1 = 17, just below the bottom border. The spare row
    // lets the lower right corner be drawn without scrolling the frame.
    EXPECT_EQ(con_where_y(), 10);
    // Resets the window and colours but does not clear, so the box is still on screen afterwards.
    restore_screen();
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(screen_text(21, 9, 1), "╔");
}

// The note after a save whose new name the disk did not confirm looks like every other
// dialog: the box white on red over the screen, each line centred in the box as the
// program's messages are, then a wait for ENTER.
TEST_F(ShellTest, NotConfirmedNoteCentresEachLineInTheDialogBox) {
    // Gives the dialog a drawn screen to cover, so the check of row 8 can show that nothing
    // outside the box changed.
    run(make_big_window);
    console.type("a").escape().enter();
    run([] { not_synced_dialog("exp1.vrf"); });
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(screen_text(21, 9, 40), "╔══════════════════════════════════════╗");
    EXPECT_EQ(screen_text(21, 16, 40), "╚══════════════════════════════════════╝");
    EXPECT_EQ(screen_text(1, 8, 80), "║" + std::string(78, ' ') + "║");
    struct Line {
        int row;
        std::string text;
    };
    // The third text has 38 characters and fills the space between the borders exactly, from
    // column 22 to 59. A longer one would run into the frame.
    const Line lines[] = {{11, "exp1.vrf was saved,"},
                          {12, "but the disk did not confirm it:"},
                          {13, "the change may not survive a power cut"},
                          {15, "Press ENTER to continue"}};
    for (const Line& line : lines) {
        const int length = static_cast<int>(line.text.size());
        // The box spans columns 21 to 60. "exp1.vrf was saved," has 19 characters, so (40 - 19) /
        // 2 = 10 and it starts at column 31.
        const int column = 20 + (40 - length) / 2 + 1;
        // Compares the whole row, borders included. For the 19-character line that is nine blanks
        // on the left and ten on the right, so stray characters beside the text fail too.
        EXPECT_EQ(screen_text(21, line.row, 40),
                  "║" + std::string(static_cast<std::size_t>(column - 22), ' ') + line.text +
                      std::string(static_cast<std::size_t>(59 - (column + length - 1)), ' ') + "║")
            << line.text;
        EXPECT_EQ(screen_text_color(column, line.row), kWhite) << line.text;
        EXPECT_EQ(screen_background(column, line.row), kRed) << line.text;
    }
    EXPECT_TRUE(console.tones().empty()) << "a note, not an error: no tune";
}

TEST_F(ShellTest, ChangeWindowTitleIsCentredWithTheHalfDropped) {
    struct Title {
        const char* text;
        int screen_column;
    };
    // The column is 20 + (40 - length) / 2, one less than for dialog messages. "CHANGE TARGET" has
    // 13 characters: 27 / 2 gives 13, hence column 33.
    const Title titles[] = {{"CHANGE TARGET", 33},
                            {"CHANGE SAMPLE CPM", 31},
                            {"CHANGE BLANK COUNTS", 30},
                            {"CHANGE CELL LINE", 32}};
    for (const Title& t : titles) {
        make_change_window(t.text);
        // The title sits in the top border itself, on row 9.
        EXPECT_EQ(screen_text(t.screen_column, 9, static_cast<int>(strlen(t.text))), t.text);
        EXPECT_EQ(screen_text(21, 9, 1), "╔");
        EXPECT_EQ(screen_text(60, 16, 1), "╝");
        EXPECT_EQ(screen_background(40, 12), kGreen);
        EXPECT_EQ(screen_text_color(21, 9), kBlack);
        // One row below the frame, which ends on row 16. With the window ending on row 16 the
        // corner would fall in its last cell, and writing there scrolls the window.
        EXPECT_EQ(con_state().win_bottom, 17);
        EXPECT_EQ(screen_text(21, 17, 1), " ");  // the corner did not scroll the frame
    }
}

TEST_F(ShellTest, DelcharsBlanksInTheCurrentColoursAndKeepsTheCursor) {
    con_background(kWhite);
    con_goto(35, 14);
    delchars(11);
    EXPECT_EQ(con_where_x(), 35);
    EXPECT_EQ(con_where_y(), 14);
    // The blanks are written as byte 255, not as spaces, so the test can tell written cells from
    // untouched ones: 11 cells from column 35 end at 45, and 46 is still a space.
    EXPECT_EQ(screen_byte(35, 14), 255);
    EXPECT_EQ(screen_byte(45, 14), 255);
    EXPECT_EQ(screen_byte(46, 14), ' ');
    EXPECT_EQ(screen_background(45, 14), kLightGray);
}

TEST_F(ShellTest, InputFieldTypesBlackOnWhiteAndRestoresTheColours) {
    // Twelve letters for a field of size 11, which holds ten and the terminator. The last two are
    // dropped, and the carriage return still ends the input.
    console.type("abcdefghijkl\r");
    char text[11];
    run([&] { input_field(35, 14, 11, text); });
    EXPECT_STREQ(text, "abcdefghij");
    EXPECT_EQ(screen_text(35, 14, 11), "abcdefghij ");
    // White as a background is light grey: only the low three bits count.
    EXPECT_EQ(screen_background(45, 14), kLightGray);
    EXPECT_EQ(screen_text_color(35, 14), kBlack);
    // The field's black on white must not leak into whatever is written next, so the standard
    // colours are back once it returns.
    EXPECT_EQ(con_state().text_color, kYellow);
    EXPECT_EQ(con_state().background_color, ds.background_color);
    EXPECT_EQ(con_state().cursor, CursorShape::kHidden);
}

TEST_F(ShellTest, FileErrorShowsItsMessageAndEndsWithStatusOne) {
    // Draws a frame first, so the blank found later at its corner shows that the error screen
    // cleared it.
    make_big_window();
    // The verb and the file name are both inserted into the message, which goes to the screen and
    // into the exit result alike.
    RunResult result = run([] { file_error("defaults.vrn", "read", nullptr); });
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.message, "Error has occured while attempting to read defaults.vrn");
    EXPECT_EQ(screen_text(12, 10, 55), "Error has occured while attempting to read defaults.vrn");
    EXPECT_EQ(screen_text(31, 15, 15), "Exiting program");
    EXPECT_EQ(screen_text_color(12, 10), kLightGray);
    EXPECT_EQ(screen_background(1, 1), kBlack);
    EXPECT_EQ(screen_text(1, 2, 1), " ");  // the screen was cleared
    EXPECT_EQ(con_state().cursor, CursorShape::kUnderline);
    EXPECT_EQ(con_where_x(), 1);
    EXPECT_EQ(con_where_y(), 25);
    // The program ends without waiting for a key, so the message has to remain on the screen after
    // the exit.
    EXPECT_EQ(console.key_reads(), 0);
}

}  // namespace
