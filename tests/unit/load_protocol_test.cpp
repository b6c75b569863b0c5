// Load menu key 2: a protocol chosen with its preview becomes the template of a data set.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "entry/entry.h"
#include "fresh_console.h"
#include "protocol_support.h"
#include "shell/dataset.h"
#include "support/harness.h"

namespace {

// Deletes a file at the n-th key read, to show when the preview reads its file.
class DeletingConsole : public ScriptedConsole {
  public:
    DeletingConsole(std::string doomed, int at_read) : doomed_(std::move(doomed)), at_(at_read) {}

    int read_key(const ConsoleState& screen) override {
        if (key_reads() + 1 == at_) {
            std::remove(doomed_.c_str());
        }
        return ScriptedConsole::read_key(screen);
    }

  private:
    std::string doomed_;
    int at_;
};

class LoadProtocolTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        older_data_set();
    }

    // Five saved samples, cell line OldCells, basal level 5.
    static void older_data_set() {
        saved_older_data_set(5);
        std::strcpy(ds.cell_line, "OldCells");
        ds.basal_level = 5;
    }

    // Loads with these keys, each time from the older data set.
    RunResult load_with(const std::string& keys) {
        older_data_set();
        consoles.fresh().type(keys);
        return run(load_protocol);
    }

    FreshConsoles consoles;
};

TEST_F(LoadProtocolTest, ChooserShowsTheFirstProtocolHighlightedAndPreviewed) {
    write_file("TEST.VRP", protocol_fixture("TEST.VRP"));
    EXPECT_TRUE(load_with("").waiting);
    EXPECT_TRUE(text_at(1, 1, " ENTER to load "));
    EXPECT_EQ(screen_text_color(2, 1), kRed);
    EXPECT_TRUE(text_at(2, 25, "ESC to return"));
    EXPECT_TRUE(text_at(5, 3, "     TEST.VRP   "));
    EXPECT_EQ(screen_background(5, 3), kLightGray);
    EXPECT_EQ(screen_text_color(5, 3), kBlack);
    EXPECT_EQ(screen_byte(22, 2), 203);
    EXPECT_TRUE(text_at(24, 3, "Cell line: VOID"));
    EXPECT_TRUE(text_at(24, 22, "Protocol TEST.VRP contains 3 sample names"));
    EXPECT_NE(screen_byte(38, 11), '@') << "no banner beside protocols";
    EXPECT_EQ(con_state().cursor_y, 1);
    EXPECT_EQ(con_state().win_left, 5);
    EXPECT_EQ(ds.init_counts[1], 0.0) << "the old counts go before the chooser is drawn";
}

TEST_F(LoadProtocolTest, PreviewFollowsEveryMove) {
    for (const char* name : {"A.VRP", "B.VRP", "C.VRP"}) {
        write_file(name, protocol_text(name, std::string("cell") + name[0], "t", "1", {"x"}));
    }
    struct Case {
        const char* moves;  // d Down, u Up
        const char* cell_line;
        int row;
    };
    const Case cases[] = {{"d", "cellB", 2},   {"dd", "cellC", 3}, {"ddd", "cellC", 3},
                          {"ddu", "cellB", 2}, {"du", "cellA", 1}, {"uu", "cellA", 1}};
    for (const Case& c : cases) {
        ScriptedConsole& keys = consoles.fresh();
        for (const char* m = c.moves; *m != '\0'; ++m) {
            *m == 'd' ? keys.down() : keys.up();
        }
        EXPECT_TRUE(run(load_protocol).waiting);
        EXPECT_TRUE(text_at(24, 3, std::string("Cell line: ") + c.cell_line)) << c.moves;
        EXPECT_STREQ(ds.cell_line, c.cell_line) << c.moves;
        EXPECT_EQ(con_state().cursor_y, c.row) << c.moves;
        EXPECT_EQ(con_state().cursor_x, 1);
        EXPECT_EQ(screen_background(5, 2 + c.row), kLightGray) << c.moves;
        EXPECT_EQ(con_state().text_color, kYellow);
    }
}

TEST_F(LoadProtocolTest, KeysThatDoNotMoveTheSelectionDrawNoPreview) {
    write_file("A.VRP", protocol_text("A.VRP", "c", "t", "1", {"x"}));
    write_file("B.VRP", protocol_text("B.VRP", "c", "t", "1", {"x"}));
    // A.VRP is gone after the first preview; a second preview of it would end the program.
    DeletingConsole keys("A.VRP", 1);
    con_attach(&keys);
    keys.up().type("x").left().down();
    const RunResult result = run(load_protocol);
    EXPECT_TRUE(result.waiting);
    EXPECT_FALSE(result.exited);
    EXPECT_TRUE(text_at(24, 22, "Protocol B.VRP contains 1 sample names"));
}

TEST_F(LoadProtocolTest, EscapeLeavesTheProtocolPreviewedLastAndNoSamples) {
    write_file("A.VRP", protocol_text("A.VRP", "cellA", "tA", "1", {"a1"}));
    write_file("B.VRP", protocol_text("B.VRP", "cellB", "tB", "2", {"b1", "b2"}));
    consoles.fresh().down().escape();
    EXPECT_FALSE(run(load_protocol).waiting);
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(sample_count(), 0);
    EXPECT_STREQ(ds.cell_line, "cellB");
    EXPECT_STREQ(ds.cat_target, "tB");
    EXPECT_EQ(ds.basal_level, 2);
    EXPECT_STREQ(ds.sample_name[2], "b2");
    EXPECT_EQ(ds.saved_yes, 1);
    EXPECT_STREQ(ds.filename_out, "OLD.VRF");
    EXPECT_EQ(ds.blank_counts, 9.0);
}

TEST_F(LoadProtocolTest, ProtocolWithBothHeaderFieldsAsksOnlyForTheCounts) {
    write_file("P.VRP", protocol_text("P.VRP", "HeLa", "pCAT3", "2", {"ctrl", "TPA"}));
    EXPECT_TRUE(load_with("\r").waiting);
    EXPECT_TRUE(text_at(27, 12, "Enter counts from the blank"));
    EXPECT_TRUE(load_with("\r120\r").waiting);
    EXPECT_TRUE(text_at(29, 10, "Enter counts for ctrl"));
    EXPECT_EQ(screen_background(35, 13), kLightGray) << "the counts field";
    EXPECT_EQ(con_where_x(), 35);
    EXPECT_EQ(con_where_y(), 13);
    EXPECT_TRUE(load_with("\r120\r1500\r").waiting);
    EXPECT_TRUE(
        text_at(23, 10, std::string(7, ' ') + "Enter counts for TPA" + std::string(7, ' ')));

    const RunResult result = load_with("\r120\r1500\r30000\r");
    EXPECT_FALSE(result.waiting);
    EXPECT_TRUE(in_standard_state());
    EXPECT_STREQ(ds.cell_line, "HeLa");
    EXPECT_STREQ(ds.cat_target, "pCAT3");
    EXPECT_EQ(ds.blank_counts, 120.0);
    EXPECT_EQ(ds.basal_level, 2);
    ASSERT_EQ(sample_count(), 2);
    EXPECT_EQ(ds.init_counts[1], 1500.0);
    EXPECT_EQ(ds.init_counts[2], 30000.0);
    EXPECT_EQ(ds.saved_yes, 0);
    EXPECT_STREQ(ds.filename_out, "noname");
}

TEST_F(LoadProtocolTest, LeftOutFieldsAreAskedAndEnterStoresQuestionMarks) {
    write_file("TEST.VRP", protocol_text("TEST.VRP", "VOID", "VOID", "1", {"ctrl"}));
    EXPECT_TRUE(load_with("\r").waiting);
    EXPECT_TRUE(text_at(33, 12, "Enter cell line "));
    EXPECT_TRUE(load_with("\r\r").waiting);
    EXPECT_TRUE(text_at(32, 12, "Enter target name "));
    EXPECT_FALSE(load_with("\r\rpX\r\r5\r").waiting);
    EXPECT_STREQ(ds.cell_line, "?????");
    EXPECT_STREQ(ds.cat_target, "pX");
    EXPECT_EQ(ds.blank_counts, 9.0) << "an empty blank prompt keeps the old counts";
    EXPECT_EQ(ds.init_counts[1], 5.0);
    EXPECT_FALSE(load_with("\rJurkat\r\r\r5\r").waiting);
    EXPECT_STREQ(ds.cell_line, "Jurkat");
    EXPECT_STREQ(ds.cat_target, "?????");
}

TEST_F(LoadProtocolTest, CountsAreStoredByTheKeyboardEntryRules) {
    write_file("P.VRP", protocol_text("P.VRP", "c", "t", "1", numbered_names(8)));
    EXPECT_FALSE(load_with("\r\r0\rabc\r\r250000\r220000\r150x\r1e3\r220000.5\r").waiting);
    const double expected[] = {0.33, 0.33, 0.33, 0.66, 220000.0, 150.0, 1000.0, 0.66};
    ASSERT_EQ(sample_count(), 8);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(ds.init_counts[k], expected[k - 1]) << k;
    }
}

TEST_F(LoadProtocolTest, CountsFieldTakesNineCharacters) {
    write_file("P.VRP", protocol_text("P.VRP", "c", "t", "1", {"a"}));
    EXPECT_FALSE(load_with("\r\r1234567890\r").waiting);
    EXPECT_EQ(ds.init_counts[1], 0.66) << "123456789, above 220000";
}

TEST_F(LoadProtocolTest, ProtocolWithoutNamesAsksForNoCounts) {
    write_file("P.VRP", protocol_text("P.VRP", "c", "t", "1", {}));
    EXPECT_FALSE(load_with("\r\r").waiting);
    EXPECT_EQ(sample_count(), 0);
    EXPECT_EQ(ds.saved_yes, 0);
}

TEST_F(LoadProtocolTest, NameBeginningWithEndherEndsTheNamesAsked) {
    write_file("P.VRP", protocol_text("P.VRP", "c", "t", "1", {"a", "ENDHERX", "b"}));
    EXPECT_FALSE(load_with("\r\r5\r").waiting);
    EXPECT_EQ(sample_count(), 1);
}

TEST_F(LoadProtocolTest, MoreThanOneHundredNamesGetCountsForTheFirstHundred) {
    write_file("P.VRP", protocol_text("P.VRP", "c", "t", "1", numbered_names(120)));
    std::string keys = "\r\r";
    for (int k = 1; k <= 100; ++k) {
        char counts[16];
        std::snprintf(counts, sizeof counts, "%d\r", k);
        keys += counts;
    }
    EXPECT_FALSE(load_with(keys).waiting);
    EXPECT_EQ(sample_count(), 100);
    EXPECT_EQ(ds.init_counts[100], 100.0);
    EXPECT_EQ(ds.init_counts[101], 0.0);
}

TEST_F(LoadProtocolTest, NoProtocolsFound) {
    write_file("R.VRF", "");
    consoles.fresh();
    EXPECT_TRUE(run(load_protocol).waiting);
    EXPECT_TRUE(text_at(32, 11, "No protocols found!"));
    EXPECT_TRUE(text_at(30, 13, "Press ENTER to continue"));
    ScriptedConsole& keys = consoles.fresh();
    keys.enter();
    EXPECT_FALSE(run(load_protocol).waiting);
    EXPECT_FALSE(keys.tones().empty());
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(sample_count(), 5);
    EXPECT_STREQ(ds.cell_line, "OldCells");
}

TEST_F(LoadProtocolTest, CancelledGuardChangesNothing) {
    write_file("TEST.VRP", protocol_fixture("TEST.VRP"));
    const auto unsaved_with = [this](const char* keys) {
        older_data_set();
        ds.saved_yes = 0;
        consoles.fresh().type(keys);
        return run(load_protocol);
    };
    EXPECT_TRUE(unsaved_with("").waiting);
    EXPECT_TRUE(text_at(27, 11, "Your last entry is not saved!"));
    EXPECT_FALSE(unsaved_with("c").waiting);
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(sample_count(), 5);
    EXPECT_STREQ(ds.cell_line, "OldCells");
    EXPECT_EQ(ds.saved_yes, 0);
    EXPECT_TRUE(unsaved_with("n").waiting);
    EXPECT_TRUE(text_at(24, 3, "Cell line: VOID"));
}

TEST_F(LoadProtocolTest, LoadedFromTheMenusAndSaved) {
    write_file("P.VRP", protocol_text("P.VRP", "HeLa", "pCAT3", "1", {"ctrl", "TPA", "FSK"}));
    reset_data_set();
    console.type("22").enter().type("100\r").type("1000\r3000\r500\r").type("6exp\r");
    EXPECT_TRUE(run_program().waiting);
    EXPECT_TRUE(text_at(35, 4, "[ MAIN MENU ]"));
    EXPECT_EQ(read_file("exp.vrf"),
              crlf("exp.vrf\n\n//DO NOT EDIT THIS FILE!!!\n\nBEGINHERECELLLINE\nHeLa\n\n"
                   "BEGINHERETARGET\npCAT3\n\nBEGINHEREBLANK\n100.000000\n\n"
                   "BEGINHEREBASALLEVEL\n1\n\nBEGINHERESAMPLES\nctrl\n1000.000000\n"
                   "TPA\n3000.000000\nFSK\n500.000000\nENDHERE\n"));
}

}  // namespace
