// The edit commands of the counts review: accepted values, every refusal, and what the
// screen shows afterwards.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "calc/calc.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"
#include "support/data_sets.h"
#include "support/harness.h"

namespace {

// Every cell's text and colours.
struct Screen {
    std::vector<std::string> rows;  // UTF-8, one string per row
    std::vector<int> colours;       // text colour * 16 + background, per cell
};

Screen snapshot() {
    Screen s;
    for (int row = 1; row <= 25; ++row) {
        s.rows.push_back(screen_row(row));
        for (int column = 1; column <= 80; ++column) {
            s.colours.push_back(screen_text_color(column, row) * 16 +
                                screen_background(column, row));
        }
    }
    return s;
}

// `length` characters of a snapshot from a screen position.
std::string text_at(const Screen& s, int column, int row, int length) {
    const std::string& line = s.rows[row - 1];
    std::string out;
    int x = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool starts_character = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        if (starts_character) {
            ++x;
        }
        if (x >= column + length) {
            break;
        }
        if (x >= column) {
            out += line[i];
        }
    }
    return out;
}

std::string frame_run(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += "═";
    }
    return out;
}

int text_colour_at(const Screen& s, int column, int row) {
    return s.colours[(row - 1) * 80 + column - 1] / 16;
}

// The scripted console that also keeps the screen as it stood during each two-second
// wait, when a refusal message is in the change window, and the clock at that moment.
class MessageConsole : public ScriptedConsole {
  public:
    void wait_ms(const ConsoleState& screen, int milliseconds) override {
        if (milliseconds == 2000) {
            message_screens.push_back(snapshot());
            message_clock.push_back(clock_ms());
        }
        ScriptedConsole::wait_ms(screen, milliseconds);
    }
    std::vector<Screen> message_screens;
    std::vector<long> message_clock;
};

class EditCommandsTest : public VornTest {
  protected:
    // n entries named "clone <i>" with counts 100 + i, saved.
    static void make_list(int n = 30) {
        fill_clone_list(n);
        fill_assay_header();
        ds.saved_yes = 1;
    }

    // A fresh data set of n entries, screen and script: the review after `downs` Downs,
    // then the keys typed, then `downs_after` more Downs, until the script runs out.
    void review_with(int downs, const std::string& typed, int downs_after = 0, int n = 30) {
        reset_data_set();
        make_list(n);
        keys = MessageConsole{};
        con_attach(&keys);
        restore_screen();  // as the main menu leaves the console
        keys.repeat_down(downs).type(typed).repeat_down(downs_after);
        const RunResult result = run([] {
            while (display_initial() == 1) {
            }
        });
        ASSERT_TRUE(result.waiting);
    }

    static int entry_on_row(int row) {
        const std::string number = screen_text(24, row, 4);  // "#  7"
        return number[0] == '#' ? std::atoi(number.c_str() + 1) : 0;
    }

    MessageConsole keys;
};

// ---- The header edits: cell line, target, blank ---------------------------------------

struct HeaderEdit {
    const char* keys;   // the command key, the text and ENTER
    int column;         // where row 23 shows the value
    const char* shown;  // what row 23 shows from there afterwards, over the blanked cells
};

TEST_F(EditCommandsTest, HeaderEditChangesNothingButItsValueOnRow23) {
    const HeaderEdit edits[] = {
        {"1Jurkat\r", 17, "Jurkat    "},
        {"1ABCDEFGHIJK\r", 17, "ABCDEFGHIJ"},  // the eleventh key is ignored
        {"2SV40-CAT\r", 38, "SV40-CAT  "},
        {"20123456789X\r", 38, "0123456789"},
        {"560000\r", 69, "60000.00"},
        {"512.5abc\r", 69, "12.50   "},
        {"51e4\r", 69, "10000.00"},
    };
    for (const HeaderEdit& edit : edits) {
        review_with(10, "");
        const Screen before = snapshot();
        review_with(10, edit.keys);
        const Screen after = snapshot();
        for (int row = 1; row <= 25; ++row) {
            if (row != 23) {
                EXPECT_EQ(after.rows[row - 1], before.rows[row - 1]) << edit.keys << " row " << row;
            }
        }
        const int width = static_cast<int>(std::string(edit.shown).size());
        EXPECT_EQ(text_at(after, edit.column, 23, width), edit.shown) << edit.keys;
        EXPECT_EQ(text_at(after, 1, 23, edit.column - 1), text_at(before, 1, 23, edit.column - 1))
            << edit.keys;
        EXPECT_EQ(text_at(after, edit.column + width, 23, 80),
                  text_at(before, edit.column + width, 23, 80))
            << edit.keys;
        EXPECT_EQ(after.colours, before.colours) << edit.keys;
        EXPECT_EQ(ds.saved_yes, 0) << edit.keys;
        EXPECT_EQ(con_state().win_top, 3) << edit.keys;  // back in the table window
        EXPECT_EQ(con_state().cursor, CursorShape::kHidden) << edit.keys;
    }
}

TEST_F(EditCommandsTest, HeaderEditKeepsTheScrollPosition) {
    for (const char* edit : {"1Jurkat\r", "2SV40\r", "5100\r", "1\r", "5x\r\r", "50\r"}) {
        review_with(10, edit, 1);
        EXPECT_EQ(entry_on_row(3), 12) << edit;
        EXPECT_EQ(entry_on_row(21), 30) << edit;
    }
}

TEST_F(EditCommandsTest, StoredValues) {
    review_with(0, "1Jurkat\r");
    EXPECT_STREQ(ds.cell_line, "Jurkat");
    review_with(0, "2 a b \r");  // stored exactly as typed
    EXPECT_STREQ(ds.cat_target, " a b ");
    review_with(0, "512.5abc\r");
    EXPECT_EQ(ds.blank_counts, 12.5);
    review_with(0, "51e4\r");
    EXPECT_EQ(ds.blank_counts, 10000.0);
    review_with(0, "1HeLa\r");  // the same text again is still a change
    EXPECT_STREQ(ds.cell_line, "HeLa");
    EXPECT_EQ(ds.saved_yes, 0);
    review_with(0, "1AB\bC\r");  // Backspace takes back a key
    EXPECT_STREQ(ds.cell_line, "AC");
}

TEST_F(EditCommandsTest, CellLineDialog) {
    review_with(0, "1");
    const Screen s = snapshot();
    EXPECT_EQ(text_at(s, 21, 9, 40),
              "╔" + frame_run(10) + "CHANGE CELL LINE" + frame_run(12) + "╗");
    EXPECT_EQ(text_at(s, 27, 11, 25), "Current cell line is HeLa");  // column (19 - 4) / 2
    EXPECT_EQ(text_at(s, 33, 13, 15), "Enter new name:");
    EXPECT_EQ(text_at(s, 21, 16, 40), "╚" + frame_run(38) + "╝");
    EXPECT_EQ(screen_background(36, 15), kWhite & 7);  // the field: 11 cells from column 36
    EXPECT_EQ(screen_background(46, 15), kWhite & 7);
    EXPECT_EQ(screen_background(47, 15), kGreen);
    EXPECT_EQ(screen_background(35, 15), kGreen);
    EXPECT_EQ(screen_text_color(27, 11), kBlack);
    EXPECT_EQ(screen_background(27, 11), kGreen);
    EXPECT_EQ(con_state().cursor, CursorShape::kUnderline);
    EXPECT_EQ(con_where_x(), 16);
    EXPECT_EQ(con_where_y(), 7);
}

TEST_F(EditCommandsTest, TargetDialogCentresTheCurrentName) {
    review_with(0, "2");
    EXPECT_EQ(screen_text(33, 9, 13), "CHANGE TARGET");
    EXPECT_EQ(screen_text(25, 11, 30), "Current target name is CMV-CAT");  // (17 - 7) / 2
    EXPECT_EQ(screen_background(36, 15), kWhite & 7);
}

TEST_F(EditCommandsTest, BlankDialog) {
    review_with(0, "5");
    EXPECT_EQ(screen_text(30, 9, 19), "CHANGE BLANK COUNTS");
    EXPECT_EQ(screen_text(23, 11, 33), "Current counts from blank = 40.00");
    EXPECT_EQ(screen_text(33, 13, 17), "Enter new counts:");
    EXPECT_EQ(screen_background(37, 15), kWhite & 7);  // 9 cells from column 37
    EXPECT_EQ(screen_background(45, 15), kWhite & 7);
    EXPECT_EQ(screen_background(46, 15), kGreen);
    review_with(0, "5123456789");
    EXPECT_EQ(screen_text(37, 15, 9), "12345678 ");  // at most 8 characters
}

// Counts from the blank too wide for the window (a results file edited by hand): the value
// is left out whole rather than run over the frame onto the next row.
TEST_F(EditCommandsTest, BlankTooWideForItsWindowKeepsBothFrames) {
    reset_data_set();
    make_list(30);
    ds.blank_counts = 123456789012.0;
    con_attach(&keys);
    restore_screen();
    keys.type("5");
    ASSERT_TRUE(run([] {
                    while (display_initial() == 1) {
                    }
                }).waiting);
    EXPECT_EQ(screen_text(21, 11, 40),
              "║ Current counts from blank =" + std::string(10, ' ') + "║");
    EXPECT_EQ(screen_text(21, 12, 40), "║                                      ║");
    // The review's own line under the table, behind the window.
    EXPECT_EQ(screen_text(50, 23, 31), "COUNTS FROM BLANK:" + std::string(12, ' ') + "║");
    EXPECT_EQ(screen_text(1, 24, 1), "╚");
}

// ---- The sample edits: name and counts --------------------------------------------------

TEST_F(EditCommandsTest, SampleNameDialog) {
    review_with(0, "3");
    EXPECT_EQ(screen_text(31, 9, 18), "CHANGE SAMPLE NAME");
    EXPECT_EQ(screen_text(28, 12, 21), "Enter sample number: ");
    EXPECT_EQ(screen_background(49, 12), kWhite & 7);  // 4 cells, columns 49-52 of the screen
    EXPECT_EQ(screen_background(52, 12), kWhite & 7);
    EXPECT_EQ(screen_background(53, 12), kGreen);
    review_with(0, "312\r");
    EXPECT_EQ(screen_text(27, 11, 27), "Current name for entry # 12");
    EXPECT_EQ(screen_text(22, 12, 38), std::string(12, ' ') + "is clone 12" + std::string(15, ' '));
    EXPECT_EQ(screen_text(34, 12, 11), "is clone 12");  // column (37 - 8) / 2
    EXPECT_EQ(screen_text(33, 13, 15), "Enter new name:");
    EXPECT_EQ(screen_background(33, 15), kWhite & 7);  // 16 cells from column 33
    EXPECT_EQ(screen_background(48, 15), kWhite & 7);
    EXPECT_EQ(screen_background(49, 15), kGreen);
}

TEST_F(EditCommandsTest, SampleCountsDialog) {
    review_with(0, "4");
    EXPECT_EQ(screen_text(31, 9, 17), "CHANGE SAMPLE CPM");
    EXPECT_EQ(screen_text(28, 12, 21), "Enter sample number: ");
    review_with(0, "47\r");
    EXPECT_EQ(screen_text(27, 11, 27), "Current CPM's for entry # 7");
    EXPECT_EQ(screen_text(22, 12, 38),
              std::string(10, ' ') + "(clone 7) = 107.00" + std::string(10, ' '));
    EXPECT_EQ(screen_text(33, 13, 16), "Enter new value:");
    EXPECT_EQ(screen_background(37, 15), kWhite & 7);  // 10 cells from column 37
    EXPECT_EQ(screen_background(46, 15), kWhite & 7);
    EXPECT_EQ(screen_background(47, 15), kGreen);
}

// Counts too wide to stand after a long name in the window (a results file edited by
// hand): the name alone, the frame kept.
TEST_F(EditCommandsTest, CountsTooWideForTheWindowAreLeftOutWhole) {
    reset_data_set();
    make_list(30);
    copy_field(ds.sample_name[7], "abcdefghijklmno");
    ds.init_counts[7] = 9.0e14;
    con_attach(&keys);
    restore_screen();
    keys.type("47\r");
    ASSERT_TRUE(run([] {
                    while (display_initial() == 1) {
                    }
                }).waiting);
    EXPECT_EQ(screen_text(21, 12, 40),
              "║" + std::string(6, ' ') + "(abcdefghijklmno)" + std::string(15, ' ') + "║");
    EXPECT_EQ(screen_text(21, 13, 40),
              "║" + std::string(11, ' ') + "Enter new value:" + std::string(11, ' ') + "║");
}

struct SampleEdit {
    const char* keys;
    int entry;
    const char* name;
    double counts;
};

TEST_F(EditCommandsTest, SampleEditRestartsTheReviewWithTheNewValue) {
    const SampleEdit edits[] = {
        {"312\rnew name\r", 12, "new name", 112.0},
        {"312abc\rnew name\r", 12, "new name", 112.0},  // the number's leading digits count
        {"31\rfifteen chars!!X\r", 1, "fifteen chars!!", 101.0},
        {"330\rlast\r", 30, "last", 130.0},
        {"312\rclone 12\r", 12, "clone 12", 112.0},  // the same name again is a change too
        {"47\r220000\r", 7, "clone 7", 220000.0},
        {"47\r1e5\r", 7, "clone 7", 100000.0},
        {"47\r0.01\r", 7, "clone 7", 0.01},
        {"430\r99.5x\r", 30, "clone 30", 99.5},
    };
    for (const SampleEdit& edit : edits) {
        review_with(5, edit.keys);
        EXPECT_STREQ(ds.sample_name[edit.entry], edit.name) << edit.keys;
        EXPECT_EQ(ds.init_counts[edit.entry], edit.counts) << edit.keys;
        EXPECT_EQ(ds.saved_yes, 0) << edit.keys;
        // The review starts again from entry 1.
        EXPECT_EQ(entry_on_row(3), 1) << edit.keys;
        EXPECT_EQ(entry_on_row(21), 19) << edit.keys;
        EXPECT_EQ(screen_text(1, 1, 9), " CHANGE: ") << edit.keys;
        for (int row = 3; row <= 21; ++row) {  // no dialog left over the table
            EXPECT_EQ(entry_on_row(row), row - 2) << edit.keys << " row " << row;
        }
    }
    review_with(0, "47\r220000\r");
    EXPECT_EQ(screen_text(24, 9, 34), "#  7     clone 7         220000.00");
    EXPECT_EQ(ds.tcor_counts[7], 0.0);  // recomputed only when the results are shown
    review_with(0, "312\rnew name\r");
    EXPECT_EQ(screen_text(33, 14, 15), "new name       ");
    // Scrolled again after the restart, the changed entry shows its new value.
    review_with(0, "330\rlast\r", 11);
    EXPECT_EQ(screen_text(24, 21, 13), "# 30     last");
}

TEST_F(EditCommandsTest, LastEntryOfAFullList) {
    review_with(0, "4100\r5\r", 0, 100);
    EXPECT_EQ(ds.init_counts[100], 5.0);
    review_with(0, "3100\rhundred\r", 81, 100);
    EXPECT_EQ(screen_text(24, 21, 16), "#100     hundred");
}

// ---- Refusals and cancels: the screen and the data set stay as they were ------------

struct Refusal {
    const char* keys;
    const char* message;  // in the change window during the two-second wait; "" for none
    int column;           // its screen position
    int row;
    int colour;
};

const Refusal kRefusals[] = {
    {"1\r", "", 0, 0, 0},
    {"2\r", "", 0, 0, 0},
    {"5\r", "", 0, 0, 0},
    {"3\r", "", 0, 0, 0},
    {"4\r", "", 0, 0, 0},
    {"312\r\r", "", 0, 0, 0},  // ENTER alone at the new name
    {"47\r\r", "", 0, 0, 0},   // ENTER alone at the new counts
    {"560000.01\r", "That is out of linear range", 27, 13, kRed},
    {"51e5\r", "That is out of linear range", 27, 13, kRed},
    {"50\r", "That was not a valid entry", 27, 13, kRed},
    {"50.0\r", "That was not a valid entry", 27, 13, kRed},
    {"30\r", "There is no entry # 0", 29, 12, kBlack},
    {"331\r", "There is no entry # 31", 29, 12, kBlack},
    {"3101\r", "There is no entry # 101", 29, 12, kBlack},
    {"3999\r", "There is no entry # 999", 29, 12, kBlack},
    {"40\r", "There is no entry # 0", 30, 12, kBlack},
    {"431\r", "There is no entry # 31", 30, 12, kBlack},
    {"4101\r", "There is no entry # 101", 30, 12, kBlack},
    {"47\r220000.01\r", "Number to big", 33, 13, kBlack},
    {"47\r1e6\r", "Number to big", 33, 13, kBlack},
    {"47\r0\r", "Number to small", 32, 13, kBlack},
    {"47\r0.0\r", "Number to small", 32, 13, kBlack},
    {"47\r0.0000004\r", "Number to small", 32, 13, kBlack},
};

TEST_F(EditCommandsTest, RefusalsLeaveTheScreenAndTheDataSetAsTheyWere) {
    for (const Refusal& refusal : kRefusals) {
        review_with(10, "");
        const Screen before = snapshot();
        review_with(10, refusal.keys);
        const Screen after = snapshot();
        EXPECT_EQ(after.rows, before.rows) << refusal.keys;
        EXPECT_EQ(after.colours, before.colours) << refusal.keys;
        EXPECT_EQ(ds.saved_yes, 1) << refusal.keys;
        EXPECT_STREQ(ds.cell_line, "HeLa") << refusal.keys;
        EXPECT_STREQ(ds.cat_target, "CMV-CAT") << refusal.keys;
        EXPECT_EQ(ds.blank_counts, 40.0) << refusal.keys;
        EXPECT_EQ(ds.init_counts[7], 107.0) << refusal.keys;
        EXPECT_STREQ(ds.sample_name[12], "clone 12") << refusal.keys;
        EXPECT_EQ(con_state().win_top, 3) << refusal.keys;
    }
}

TEST_F(EditCommandsTest, RefusalMessagesWithTuneAndTwoSecondWait) {
    for (const Refusal& refusal : kRefusals) {
        review_with(0, refusal.keys);
        if (refusal.message[0] == '\0') {
            EXPECT_TRUE(keys.message_screens.empty()) << refusal.keys;
            EXPECT_TRUE(keys.tones().empty()) << refusal.keys;
            EXPECT_EQ(keys.clock_ms(), 0) << refusal.keys;
            continue;
        }
        ASSERT_EQ(keys.message_screens.size(), 1u) << refusal.keys;
        const Screen& shown = keys.message_screens[0];
        const int length = static_cast<int>(std::string(refusal.message).size());
        EXPECT_EQ(text_at(shown, refusal.column, refusal.row, length), refusal.message)
            << refusal.keys;
        EXPECT_EQ(text_colour_at(shown, refusal.column, refusal.row), refusal.colour)
            << refusal.keys;
        EXPECT_EQ(text_at(shown, refusal.column - 1, refusal.row, 1), " ") << refusal.keys;
        // The error tune first (one second), then the wait of two seconds.
        ASSERT_FALSE(keys.tones().empty()) << refusal.keys;
        EXPECT_EQ(keys.tones().front().hertz, 400) << refusal.keys;
        EXPECT_EQ(keys.tones().front().at_ms, 0) << refusal.keys;
        EXPECT_EQ(keys.message_clock[0], 1000) << refusal.keys;
        EXPECT_EQ(keys.clock_ms(), 3000) << refusal.keys;
    }
}

TEST_F(EditCommandsTest, RefusedCountsClearTheWindowFirst) {
    review_with(0, "47\r220000.01\r");
    const Screen& shown = keys.message_screens.at(0);
    EXPECT_EQ(text_at(shown, 22, 11, 38), std::string(38, ' '));  // no "Current CPM's"
    EXPECT_EQ(text_at(shown, 22, 15, 38), std::string(38, ' '));  // no field
    EXPECT_EQ(text_at(shown, 31, 9, 17), "CHANGE SAMPLE CPM");
    review_with(0, "560000.01\r");
    const Screen& blank = keys.message_screens.at(0);
    EXPECT_EQ(text_at(blank, 22, 11, 38), std::string(38, ' '));  // drawn again, empty
    EXPECT_EQ(text_at(blank, 30, 9, 19), "CHANGE BLANK COUNTS");
}

TEST_F(EditCommandsTest, BlankRefusalDiscardsKeysTypedDuringTheMessage) {
    // A 1 typed while the message stands (the tune ends at 1 s, the wait at 3 s) would
    // open the cell line dialog once the review is back; after the blank's refusal it is
    // discarded, after the counts' refusal it is not.
    struct Case {
        const char* keys;
        bool discarded;
    };
    for (const Case& c : {Case{"50\r", true}, Case{"560001\r", true}, Case{"47\r0\r", false}}) {
        reset_data_set();
        make_list();
        keys = MessageConsole{};
        con_attach(&keys);
        restore_screen();
        keys.type(c.keys).type_at(2500, "1");
        const RunResult result = run([] {
            while (display_initial() == 1) {
            }
        });
        ASSERT_TRUE(result.waiting);
        EXPECT_EQ(screen_text(32, 9, 16) == "CHANGE CELL LINE", !c.discarded) << c.keys;
    }
}

TEST_F(EditCommandsTest, NonDigitNumbersGiveTheInvalidEntryDialog) {
    for (const char* keys_typed :
         {"3x\r", "3 5\r", "4.5\r", "47\r.5\r", "47\rx\r", "5.5\r", "5-3\r"}) {
        review_with(10, "");
        const Screen before = snapshot();
        review_with(10, keys_typed);  // left waiting for ENTER in the dialog
        EXPECT_EQ(screen_text(30, 11, 22), "That was invalid entry") << keys_typed;
        EXPECT_EQ(screen_text(28, 12, 26), "Read the options carefully") << keys_typed;
        EXPECT_EQ(screen_background(30, 11), kRed) << keys_typed;
        ASSERT_FALSE(keys.tones().empty()) << keys_typed;
        EXPECT_TRUE(keys.message_screens.empty()) << keys_typed;
        // ENTER ends the dialog and the review is back as it was.
        review_with(10, std::string(keys_typed) + "\r");
        const Screen after = snapshot();
        EXPECT_EQ(after.rows, before.rows) << keys_typed;
        EXPECT_EQ(after.colours, before.colours) << keys_typed;
        EXPECT_EQ(ds.saved_yes, 1) << keys_typed;
        EXPECT_EQ(ds.init_counts[7], 107.0) << keys_typed;
        EXPECT_EQ(ds.blank_counts, 40.0) << keys_typed;
    }
}

}  // namespace
