// Reading a protocol file into the data set, and its preview beside the protocol chooser.
#include <string>
#include <vector>

#include "entry/entry.h"
#include "fresh_console.h"
#include "protocol_support.h"
#include "shell/dataset.h"
#include "support/harness.h"

namespace {

class ProtocolFileTest : public VornTest {
  protected:
    // The preview as the chooser calls it: the list pane as the window, yellow on blue.
    RunResult preview(const std::string& text, const char* name = "TEST.VRP") {
        write_file(name, text);
        con_window(5, 3, 20, 23);
        con_text_color(kYellow);
        con_background(ds.background_color);
        return run([name] { peek_in(name); });
    }
};

TEST_F(ProtocolFileTest, PreviewOfTheExample) {
    const RunResult result = preview(protocol_fixture("TEST.VRP"));
    EXPECT_FALSE(result.exited);
    EXPECT_TRUE(text_at(24, 3, "Cell line: VOID "));
    EXPECT_TRUE(text_at(24, 4, "CAT target: pCAT3 "));
    EXPECT_TRUE(text_at(24, 5, "Basal level is sample # 1 (ctrl) "));
    EXPECT_TRUE(text_at(24, 6, "  #   1    ctrl "));
    EXPECT_TRUE(text_at(24, 7, "  #   2    TPA "));
    EXPECT_TRUE(text_at(24, 8, "  #   3    FSK "));
    EXPECT_TRUE(text_at(24, 9, std::string(54, ' ')));
    EXPECT_TRUE(text_at(24, 22, "Protocol TEST.VRP contains 3 sample names "));
    EXPECT_EQ(screen_text_color(24, 3), kYellow);
    EXPECT_EQ(screen_background(77, 23), kBlue);
    // Back in the list pane, at its top-left corner.
    const ConsoleState& state = con_state();
    EXPECT_EQ(state.win_left, 5);
    EXPECT_EQ(state.win_top, 3);
    EXPECT_EQ(state.win_right, 20);
    EXPECT_EQ(state.win_bottom, 23);
    EXPECT_EQ(state.cursor_x, 1);
    EXPECT_EQ(state.cursor_y, 1);
    // The data set holds what was read, and the end line after the names.
    EXPECT_STREQ(ds.cell_line, "VOID");
    EXPECT_STREQ(ds.cat_target, "pCAT3");
    EXPECT_EQ(ds.basal_level, 1);
    EXPECT_STREQ(ds.sample_name[1], "ctrl");
    EXPECT_STREQ(ds.sample_name[3], "FSK");
    EXPECT_STREQ(ds.sample_name[4], "ENDHERE");
    EXPECT_EQ(ds.fp6, nullptr);
}

TEST_F(ProtocolFileTest, PreviewClearsWhatThePaneShowedBefore) {
    preview(protocol_text("A.VRP", "LongCellLn", "t", "2", numbered_names(9)));
    preview(protocol_text("B.VRP", "x", "y", "1", {"only"}));
    EXPECT_TRUE(text_at(24, 3, "Cell line: x" + std::string(42, ' ')));
    EXPECT_TRUE(text_at(24, 6, "  #   1    only "));
    EXPECT_TRUE(text_at(24, 7, std::string(54, ' ')));
    EXPECT_TRUE(text_at(24, 22, "Protocol TEST.VRP contains 1 sample names "));
}

TEST_F(ProtocolFileTest, PreviewShowsAtMostFifteenNames) {
    preview(protocol_text("TEST.VRP", "c", "t", "20", numbered_names(20)));
    EXPECT_TRUE(text_at(24, 5, "Basal level is sample # 20 (s20)"));
    EXPECT_TRUE(text_at(24, 20, "  #  15    s15 "));
    EXPECT_TRUE(text_at(24, 21, std::string(54, ' ')));
    EXPECT_TRUE(text_at(24, 22, "Protocol TEST.VRP contains 20 sample names"));
    EXPECT_STREQ(ds.sample_name[20], "s20");
    EXPECT_STREQ(ds.sample_name[21], "ENDHERE");
}

TEST_F(ProtocolFileTest, ValuesAreWholeLinesCutToTheField) {
    preview(protocol_text("TEST.VRP", "HeLa S3", "ABCDEFGHIJKLMN", "2x",
                          {"clone 5", "ABCDEFGHIJKLMNOPQRST", " lead", "dex 100nM  "}));
    EXPECT_STREQ(ds.cell_line, "HeLa S3");
    EXPECT_STREQ(ds.cat_target, "ABCDEFGHIJ");
    EXPECT_EQ(ds.basal_level, 2);
    EXPECT_STREQ(ds.sample_name[1], "clone 5");
    EXPECT_STREQ(ds.sample_name[2], "ABCDEFGHIJKLMNO");
    EXPECT_STREQ(ds.sample_name[3], " lead");
    EXPECT_STREQ(ds.sample_name[4], "dex 100nM");
    EXPECT_TRUE(text_at(24, 3, "Cell line: HeLa S3 "));
    EXPECT_TRUE(text_at(24, 5, "Basal level is sample # 2 (ABCDEFGHIJKLMNO)"));
    EXPECT_TRUE(text_at(24, 6, "  #   1    clone 5 "));
    EXPECT_TRUE(text_at(24, 9, "  #   4    dex 100nM "));
}

TEST_F(ProtocolFileTest, NameBeginningWithEndherEndsTheList) {
    preview(protocol_text("TEST.VRP", "c", "t", "1", {"ENDHE", "s2", "ENDHERX", "s4"}));
    EXPECT_STREQ(ds.sample_name[1], "ENDHE");
    EXPECT_STREQ(ds.sample_name[3], "ENDHERX");
    EXPECT_TRUE(text_at(24, 7, "  #   2    s2 "));
    EXPECT_TRUE(text_at(24, 8, std::string(54, ' ')));
    EXPECT_TRUE(text_at(24, 22, "Protocol TEST.VRP contains 2 sample names"));
}

TEST_F(ProtocolFileTest, BasalLevelOutsideTheNamesShowsAnEmptyName) {
    for (const char* basal : {"0", "4", "500", "-3", "none"}) {
        std::snprintf(ds.sample_name[4], kNameSize, "stale");
        preview(protocol_text("TEST.VRP", "c", "t", basal, {"a", "b", "c"}));
        EXPECT_TRUE(text_at(24, 5, "Basal level is sample # ")) << basal;
        EXPECT_NE(screen_row(5).find("()"), std::string::npos) << screen_row(5);
    }
}

TEST_F(ProtocolFileTest, MoreThanOneHundredNamesNeverOverrunTheNames) {
    std::snprintf(ds.sample_name[101], kNameSize, "keep101");
    std::snprintf(ds.sample_name[102], kNameSize, "keep102");
    preview(protocol_text("TEST.VRP", "c", "t", "1", numbered_names(150)));
    EXPECT_STREQ(ds.sample_name[100], "s100");
    EXPECT_STREQ(ds.sample_name[101], "keep101") << "names past the 100th are not kept";
    EXPECT_STREQ(ds.sample_name[102], "keep102");
    EXPECT_TRUE(text_at(24, 22, "Protocol TEST.VRP contains 102 sample names"));
}

TEST_F(ProtocolFileTest, ExactlyOneHundredNamesKeepTheEndLineAfterThem) {
    preview(protocol_text("TEST.VRP", "c", "t", "100", numbered_names(100)));
    EXPECT_STREQ(ds.sample_name[101], "ENDHERE");
    EXPECT_TRUE(text_at(24, 5, "Basal level is sample # 100 (s100)"));
    EXPECT_TRUE(text_at(24, 22, "Protocol TEST.VRP contains 100 sample names"));
}

TEST_F(ProtocolFileTest, DamagedProtocolsEndTheProgramWithTheReadError) {
    std::string late_marker = protocol_text("TEST.VRP", "c", "t", "1", {"a"});
    late_marker.insert(0, crlf("\n\n\n\n\n"));  // the cell-line marker on line 10
    const std::string cases[] = {
        late_marker,
        protocol_text("TEST.VRP", "c", "t", "1", {"a", "b"}, false),
        crlf("TEST.VRP\n\n//Do not edit this file!!!\n\nBEGINHERECELLLINE\n"),
        crlf("TEST.VRP\n\n//Do not edit this file!!!\n\nBEGINHERECELLLINE\nc\n\n"
             "BEGINHERETARGET\nt\n\nBEGINHERESAMPLENAMES\na\nENDHERE\n"),
        "",
    };
    for (const std::string& text : cases) {
        const RunResult result = preview(text);
        EXPECT_TRUE(result.exited) << text;
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.message, "Error has occured while attempting to read TEST.VRP");
        EXPECT_TRUE(text_at(12, 10, "Error has occured while attempting to read TEST.VRP"));
        EXPECT_EQ(ds.fp6, nullptr);
    }
}

TEST_F(ProtocolFileTest, ProtocolThatCannotBeOpenedEndsTheProgramAfterTwoSeconds) {
    con_window(5, 3, 20, 23);
    const RunResult result = run([] { peek_in("GONE.VRP"); });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.message, "Cannot open GONE.VRP");
    EXPECT_EQ(console.clock_ms(), 3000) << "the one-second tune, then two seconds";
    ASSERT_FALSE(console.tones().empty());
    EXPECT_EQ(console.tones().front().hertz, 400);
    EXPECT_EQ(screen_dump(), std::string(25, '\n')) << "the screen is cleared";
    EXPECT_EQ(screen_background(40, 12), kBlue);
}

}  // namespace
