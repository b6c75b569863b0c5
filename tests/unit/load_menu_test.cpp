// Main-menu key 2: the load menu.
#include <string>

#include "entry/entry.h"
#include "fresh_console.h"
#include "shell/dataset.h"
#include "support/harness.h"

namespace {

// Runs the load menu on a scripted console and checks the screen, the tones and whether the run
// ended or was left waiting for a key. A script that stops early leaves its menu or dialog on the
// screen to be examined; one that ends in Enter shows that it closes. The last test goes through
// run_program to see the main menu return.
class LoadMenuTest : public VornTest {
  protected:
    FreshConsoles consoles;
};

TEST_F(LoadMenuTest, MenuInTheDialogBox) {
    EXPECT_TRUE(run(input_from_file).waiting);
    // 201 is the double-lined top left corner in code page 437.
    EXPECT_EQ(screen_byte(21, 9), 201);  // the dialog box's frame
    EXPECT_TRUE(text_at(33, 10, "1)  Load file"));
    EXPECT_TRUE(text_at(33, 12, "2)  Load protocol"));
    EXPECT_TRUE(text_at(33, 14, "3)  Add protocol"));
    EXPECT_EQ(screen_text_color(33, 12), kWhite);
    EXPECT_EQ(screen_background(33, 12), kRed);
}

TEST_F(LoadMenuTest, EnterLeavesSilently) {
    console.enter();
    EXPECT_FALSE(run(input_from_file).waiting);
    EXPECT_TRUE(in_standard_state());
    EXPECT_TRUE(console.tones().empty());
}

TEST_F(LoadMenuTest, EscapeAndOtherKeysGiveTheInvalidEntryDialog) {
    // Returns the console so that the caller can add Enter to the same script.
    const auto keys_of = [](ScriptedConsole& c, int which) -> ScriptedConsole& {
        switch (which) {
            case 0:
                return c.escape();
            case 1:
                return c.up();
            case 2:
                return c.extended(kScanUnknown);
            default:
                return c.type("4");
        }
    };
    // Each key is run twice on a fresh console: without Enter to look at the dialog, then with
    // Enter to see it close.
    for (int which = 0; which < 4; ++which) {
        keys_of(consoles.fresh(), which);
        EXPECT_TRUE(run(input_from_file).waiting) << which;
        EXPECT_TRUE(text_at(30, 11, "That was invalid entry")) << which;
        keys_of(consoles.fresh(), which).enter();
        EXPECT_FALSE(run(input_from_file).waiting) << which;
        EXPECT_TRUE(in_standard_state());
    }
}

TEST_F(LoadMenuTest, KeyOneLoadsAResultsFile) {
    console.type("1");
    EXPECT_TRUE(run(input_from_file).waiting);
    EXPECT_TRUE(text_at(34, 11, "No files found!"));
}

TEST_F(LoadMenuTest, KeyTwoLoadsAProtocol) {
    console.type("2");
    EXPECT_TRUE(run(input_from_file).waiting);
    EXPECT_TRUE(text_at(32, 11, "No protocols found!"));
}

TEST_F(LoadMenuTest, KeyThreeAddsAProtocol) {
    console.type("3");
    EXPECT_TRUE(run(input_from_file).waiting);
    EXPECT_TRUE(text_at(26, 11, "Enter filename for new protocol"));
}

TEST_F(LoadMenuTest, TypedAheadKeysAreDiscarded) {
    // If the early 4 were kept, Enter would close the invalid entry dialog and the run would end
    // just the same, so the tones are checked too.
    console.type_at(0, "4").enter();
    EXPECT_FALSE(run(input_from_file).waiting);
    EXPECT_TRUE(console.tones().empty());
}

TEST_F(LoadMenuTest, MainMenuIsShownAgainAfterTheLoadMenu) {
    // 2 opens the load menu and Enter leaves it.
    console.type("2").enter();
    EXPECT_TRUE(run_program().waiting);
    EXPECT_TRUE(text_at(35, 4, "[ MAIN MENU ]"));
    EXPECT_TRUE(text_at(25, 8, "2) Load CPM's from the file"));
    EXPECT_EQ(screen_background(30, 11), kBlue) << "the dialog box is gone";
}

}  // namespace
