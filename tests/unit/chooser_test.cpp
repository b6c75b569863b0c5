// The file chooser, as the results loader shows it: layout, highlight and scrolling.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "files/results_files.h"
#include "fresh_console.h"
#include "platform/directory.h"
#include "shell/dataset.h"
#include "support/harness.h"

namespace {

// White as a background: the console keeps only the low three bits of it.
constexpr int kWhiteBackground = kWhite & 7;

// Puts files into the current directory, runs the loader against scripted keys and reads the
// screen it leaves. A result that is `waiting` means that the loader still wanted a key when the
// script was used up, so the chooser or a dialog is open.
class ChooserTest : public VornTest {
  protected:
    // Results files F01.VRF, F02.VRF, ... in the current directory; returns their names.
    std::vector<std::string> make_files(int count) {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i) {
            char name[16];
            // Two digits keep the order of the names equal to the order of the numbers, up to 99
            // files.
            std::snprintf(name, sizeof name, "F%02d.VRF", i);
            // The files can be empty, since the chooser lists them by name and these tests open
            // none.
            write_file(name, "");
            names.push_back(name);
        }
        return names;
    }

    // Opens the chooser and plays the moves: 'd' Down, 'u' Up.
    RunResult choose_after(const std::string& moves) {
        // Each call starts again with a new console, so the moves are counted from the first entry
        // and not from where an earlier call stopped.
        ScriptedConsole& keys = consoles.fresh();
        for (const char move : moves) {
            if (move == 'd') {
                keys.down();
            } else {
                keys.up();
            }
        }
        return run(load_file);
    }

    // A member, so that a console can still be asked about its tones after the run.
    FreshConsoles consoles;
};

std::string shown_as(const std::string& name) {
    char text[32];
    // One space and the name set right in 12 columns make the 13 that are highlighted. A name of
    // eight characters, a dot and an ending of three just fits.
    std::snprintf(text, sizeof text, " %12s", name.c_str());
    return text;
}

// The list pane shows entries top to top + 20, with the selected one highlighted and the
// cursor on its row.
void expect_list(const std::vector<std::string>& names, int top, int selected) {
    const int count = static_cast<int>(names.size());
    for (int row = 1; row <= 21; ++row) {
        // With top 10, row 21 is entry 30, on screen row 23.
        const int entry = top + row - 1;
        const int screen_row_number = row + 2;
        const std::string expected =
            entry <= count ? shown_as(names[entry - 1]) : std::string(13, ' ');
        // 13 columns and 3 spaces fill the pane's width of 16. Rows past the last entry must be
        // blank, so text left behind by scrolling is found.
        EXPECT_TRUE(text_at(5, screen_row_number, expected + "   "))
            << "top " << top << ", selected " << selected;
        const bool highlighted = entry == selected;
        // The highlight covers the name's 13 columns, and the three after it stay blue.
        for (int column = 5; column <= 17; ++column) {
            EXPECT_EQ(screen_background(column, screen_row_number),
                      highlighted ? kWhiteBackground : kBlue)
                << "row " << screen_row_number << ", top " << top << ", selected " << selected;
            // An empty row shows no text, so its text colour is not checked.
            if (entry <= count) {
                EXPECT_EQ(screen_text_color(column, screen_row_number),
                          highlighted ? kBlack : kYellow);
            }
        }
        for (int column = 18; column <= 20; ++column) {
            EXPECT_EQ(screen_background(column, screen_row_number), kBlue);
        }
    }
    const ConsoleState& state = con_state();
    EXPECT_EQ(state.win_left, 5);
    EXPECT_EQ(state.win_top, 3);
    EXPECT_EQ(state.win_right, 20);
    EXPECT_EQ(state.win_bottom, 23);
    // The cursor is counted from the window's corner and not the screen's, so its row runs from 1
    // to 21.
    EXPECT_EQ(state.cursor_x, 1);
    EXPECT_EQ(state.cursor_y, selected - top + 1);
    // Drawing the highlighted row must not leave its colours behind as the current ones.
    EXPECT_EQ(state.text_color, kYellow);
    EXPECT_EQ(state.background_color, kBlue);
}

// Plays the moves one by one, each time from a fresh start, and checks the list after
// each against the one-row scrolling the chooser promises.
void check_moves(const std::vector<std::string>& names, const std::string& moves,
                 const std::function<RunResult(const std::string&)>& choose) {
    const int count = static_cast<int>(names.size());
    int top = 1;
    int selected = 1;
    // Starts at 0 to check the untouched list as well, and replays a longer beginning of the moves
    // each time: n moves make n + 1 runs.
    for (std::size_t played = 0; played <= moves.size(); ++played) {
        if (played > 0) {
            if (moves[played - 1] == 'd' && selected < count) {
                ++selected;
            } else if (moves[played - 1] == 'u' && selected > 1) {
                --selected;
            }
            // Keeps the selection inside the 21 rows with the least scrolling. With 22 files,
            // reaching entry 22 moves top from 1 to 2. Going up again leaves top at 2 until entry
            // 1 is selected.
            top = std::min(top, selected);
            top = std::max(top, selected - 20);
        }
        EXPECT_TRUE(choose(moves.substr(0, played)).waiting);
        SCOPED_TRACE("after " + moves.substr(0, played));
        expect_list(names, top, selected);
    }
}

TEST_F(ChooserTest, LayoutWithOneFile) {
    make_files(1);
    EXPECT_TRUE(choose_after("").waiting);
    // The big window and the divider that joins its edges.
    EXPECT_EQ(screen_byte(1, 2), 201);
    EXPECT_EQ(screen_byte(80, 24), 188);
    // In code page 437, 203 and 202 are the double-line joints at the top and bottom edges, with
    // 186 as the upright between them.
    EXPECT_EQ(screen_byte(22, 2), 203);
    for (int row = 3; row <= 23; ++row) {
        EXPECT_EQ(screen_byte(22, row), 186) << row;
    }
    EXPECT_EQ(screen_byte(22, 24), 202);
    EXPECT_EQ(screen_text_color(22, 24), kYellow);
    // The hint lines.
    EXPECT_EQ(screen_row(1), " ENTER to open" + std::string(66, ' '));
    // The row is compared as Unicode. The arrows are in columns 52 and 58, where the raw bytes
    // 0x18 and 0x19 are checked below.
    EXPECT_EQ(screen_row(25), " ESC to return" + std::string(37, ' ') +
                                  "\u2191 and \u2193 to move up and down" + std::string(2, ' '));
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(screen_background(column, 1), kWhiteBackground) << column;
        EXPECT_EQ(screen_background(column, 25), kWhiteBackground) << column;
    }
    // The five letters of ENTER. In both hint lines the key is red and the words about it are
    // black.
    for (const int column : {2, 3, 4, 5, 6}) {
        EXPECT_EQ(screen_text_color(column, 1), kRed) << column;
    }
    EXPECT_EQ(screen_text_color(8, 1), kBlack);
    EXPECT_EQ(screen_text_color(2, 25), kRed);
    EXPECT_EQ(screen_text_color(6, 25), kBlack);
    EXPECT_EQ(screen_byte(52, 25), 0x18);
    EXPECT_EQ(screen_text_color(52, 25), kRed);
    EXPECT_EQ(screen_byte(58, 25), 0x19);
    EXPECT_EQ(screen_text_color(58, 25), kRed);
    EXPECT_EQ(screen_text_color(54, 25), kBlack);
    // The banner: VORN in light grey, rows 11 to 15, columns 38 to 63.
    // clang-format off
    const char* banner[] = {
        "@   @   @@@   @@@@   @   @",
        "@   @  @   @  @   @  @@  @",
        "@   @  @   @  @@@@   @ @ @",
        " @ @   @   @  @  @   @  @@",
        "  @     @@@   @   @  @   @",
    };
    // clang-format on
    for (int line = 0; line < 5; ++line) {
        // The text starts one column early and ends one late, so the banner must have a blank on
        // either side.
        EXPECT_TRUE(text_at(37, 11 + line, std::string(" ") + banner[line] + " "));
        for (int column = 38; column <= 63; ++column) {
            // The gaps between the strokes are spaces, whose text colour cannot be seen.
            if (screen_byte(column, 11 + line) == '@') {
                EXPECT_EQ(screen_text_color(column, 11 + line), kLightGray);
            }
        }
    }
    // The rows just above and below the banner are empty from the divider to column 78.
    EXPECT_EQ(screen_text(23, 10, 56), std::string(56, ' '));
    EXPECT_EQ(screen_text(23, 16, 56), std::string(56, ' '));
    expect_list({"F01.VRF"}, 1, 1);
}

TEST_F(ChooserTest, OneFileUpAndDownDoNothing) {
    const auto names = make_files(1);
    check_moves(names, "dduud", [this](const std::string& m) { return choose_after(m); });
}

TEST_F(ChooserTest, TwentyOneFilesFillThePaneWithoutScrolling) {
    const auto names = make_files(21);
    // Twenty moves reach entry 21 and the last one must do nothing. The selection stays within 20
    // rows of the top, so top remains 1.
    check_moves(names, std::string(21, 'd') + "uud",
                [this](const std::string& m) { return choose_after(m); });
}

TEST_F(ChooserTest, TwentyTwoFilesScrollOneRowAtATime) {
    const auto names = make_files(22);
    // The 21st move down scrolls once and the 22nd is stopped by the end of the list. Going up,
    // the list scrolls back on the 21st move.
    check_moves(names, std::string(22, 'd') + std::string(22, 'u'),
                [this](const std::string& m) { return choose_after(m); });
}

TEST_F(ChooserTest, ThirtyFilesScrollBothWays) {
    const auto names = make_files(30);
    // Down to entry 26 with top 6, up to 24 without scrolling, then down to the end, where top is
    // 10. The way up reaches entry 6 at top 6, and the last moves end on entry 2 at top 2, so
    // turning round within the pane is covered in both directions.
    check_moves(names,
                std::string(25, 'd') + "uu" + std::string(8, 'd') + std::string(24, 'u') + "dd" +
                    std::string(6, 'u'),
                [this](const std::string& m) { return choose_after(m); });
}

TEST_F(ChooserTest, OtherKeysDoNothing) {
    const auto names = make_files(3);
    ScriptedConsole& keys = consoles.fresh();
    // The first key selects entry 2, so that a key which jumped back to the start would be noticed
    // as well.
    keys.down().type("x").left().right().key(kKeyBackspace).extended(kScanPageDown).type(" ");
    EXPECT_TRUE(run(load_file).waiting);
    expect_list(names, 1, 2);
}

TEST_F(ChooserTest, EscapeReturnsWithNothingLoaded) {
    make_files(3);
    // A count that is not zero together with an unset saved flag makes the loader ask its question
    // before it shows the list.
    ds.init_counts[1] = 12.0;
    ds.saved_yes = 0;
    std::snprintf(ds.cell_line, sizeof ds.cell_line, "old");
    consoles.fresh().type("n").down().escape();  // the guard first: go on without saving
    EXPECT_FALSE(run(load_file).waiting);
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(ds.init_counts[1], 12.0);
    EXPECT_STREQ(ds.cell_line, "old");
    EXPECT_EQ(ds.saved_yes, 0);
    // Neither moving the highlight nor leaving with Escape takes over a file name.
    EXPECT_STREQ(ds.filename_out, "noname");
}

TEST_F(ChooserTest, NoFilesFoundDialog) {
    write_file("notes.txt", "");
    // A directory with a matching name is not a results file, so the search still finds nothing.
    ASSERT_EQ(mkdir("dir.vrf", 0755), 0);
    ds.init_counts[1] = 12.0;
    ds.saved_yes = 0;
    ScriptedConsole& keys = consoles.fresh();
    EXPECT_TRUE(run(load_file).waiting);
    EXPECT_TRUE(text_at(34, 11, "No files found!"));
    EXPECT_TRUE(text_at(30, 13, "Press ENTER to continue"));
    EXPECT_EQ(screen_background(34, 11), kRed);
    ASSERT_FALSE(keys.tones().empty());
    EXPECT_EQ(keys.tones().front().hertz, 400);
    // The first console has no keys left, so the loader is run again from the start with an Enter
    // to close the dialog. The unsaved count is still there, and no question about it comes in
    // between.
    consoles.fresh().enter();
    const RunResult result = run(load_file);
    EXPECT_FALSE(result.waiting);
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(ds.init_counts[1], 12.0);
}

TEST_F(ChooserTest, DirectorySearchListsRegularVisibleShortMatchingFilesSortedIgnoringCase) {
    // Four of these pass. The others fail by a different ending, a leading dot, a stem longer than
    // eight characters, or an ending that is not the last.
    for (const char* name : {"b.vrf", "A.VRF", "c.Vrf", "d.vrp", ".hidden.vrf", "toolongname1.vrf",
                             "12345678.VRF", "x.vrf.bak"}) {
        write_file(name, "");
    }
    ASSERT_EQ(mkdir("dir.vrf", 0755), 0);
    char names[10][kFoundNameSize];
    // The pattern is in capitals and matches b.vrf and c.Vrf too.
    const int count = find_files("*.VRF", names, 10);
    ASSERT_EQ(count, 4);
    EXPECT_STREQ(names[0], "12345678.VRF");
    EXPECT_STREQ(names[1], "A.VRF");
    EXPECT_STREQ(names[2], "b.vrf");
    EXPECT_STREQ(names[3], "c.Vrf");
    // When more files match than the array may hold, the result is the number stored, and these
    // are the first in sorted order.
    EXPECT_EQ(find_files("*.VRF", names, 2), 2);
    EXPECT_STREQ(names[1], "A.VRF");
}

TEST_F(ChooserTest, ListHoldsAtMost499Names) {
    std::vector<std::string> names;
    for (int i = 1; i <= 505; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "R%03d.VRF", i);
        write_file(name, "");
        names.push_back(name);
    }
    ScriptedConsole& keys = consoles.fresh();
    // More moves than there are entries, so the selection comes to rest on the last one listed.
    keys.repeat_down(520);
    EXPECT_TRUE(run(load_file).waiting);
    names.resize(499);
    // The last six files are cut off, and the last pane starts at 499 - 20 = 479.
    expect_list(names, 479, 499);
}

TEST_F(ChooserTest, GuardIsAskedOnlyWhenFilesAreListedAndCountsAreUnsaved) {
    ds.init_counts[1] = 12.0;
    ds.saved_yes = 0;
    // No results file: the nothing-found message comes first, and the guard is not asked.
    EXPECT_TRUE(choose_after("").waiting);
    EXPECT_TRUE(text_at(34, 11, "No files found!"));
    make_files(2);
    EXPECT_TRUE(choose_after("").waiting);
    // With files to list, the same unsaved count now brings up the question.
    EXPECT_TRUE(text_at(27, 11, "Your last entry is not saved!"));
    // Saved, or nothing entered: the chooser comes at once.
    ds.saved_yes = 1;
    EXPECT_TRUE(choose_after("").waiting);
    EXPECT_TRUE(text_at(2, 1, "ENTER to open"));
    // The flag is unset again and the count is cleared instead: either one alone is enough to skip
    // the question.
    ds.saved_yes = 0;
    ds.init_counts[1] = 0.0;
    EXPECT_TRUE(choose_after("").waiting);
    EXPECT_TRUE(text_at(2, 1, "ENTER to open"));
}

TEST_F(ChooserTest, CancelledGuardReturnsWithNothingDrawnOrChanged) {
    make_files(2);
    ds.init_counts[1] = 12.0;
    ds.saved_yes = 0;
    consoles.fresh().type("c");
    EXPECT_FALSE(run(load_file).waiting);
    EXPECT_TRUE(in_standard_state());
    // The dialog's text is still on the screen, so nothing was drawn after the cancelling key.
    EXPECT_TRUE(text_at(27, 11, "Your last entry is not saved!")) << "no chooser over it";
    EXPECT_NE(screen_byte(22, 2), 203) << "no divider drawn";
    EXPECT_EQ(ds.init_counts[1], 12.0);
    EXPECT_EQ(ds.saved_yes, 0);
}

TEST_F(ChooserTest, SaveMadeByTheGuardStaysMadeAfterEscape) {
    make_files(2);
    ds.init_counts[1] = 12.0;
    std::snprintf(ds.sample_name[1], kNameSize, "kept");
    std::snprintf(ds.filename_out, kFileNameSize, "kept.vrf");
    ds.saved_yes = 0;
    // The first key answers the question with a save, and Escape then leaves the chooser that
    // follows.
    consoles.fresh().type("y").escape();
    EXPECT_FALSE(run(load_file).waiting);
    EXPECT_EQ(ds.saved_yes, 1);
    // The file has the name, the count with six decimals and the end mark on lines of their own,
    // each ended by a carriage return and a line feed.
    EXPECT_NE(read_file("kept.vrf").find("\r\nkept\r\n12.000000\r\nENDHERE\r\n"),
              std::string::npos);
    EXPECT_EQ(ds.init_counts[1], 12.0);
}

}  // namespace
