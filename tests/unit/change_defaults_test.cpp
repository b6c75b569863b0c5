// Main-menu key 7: changing the toluene volumes or the background colour.
#include <string>

#include "fresh_console.h"
#include "platform/files.h"
#include "settings/settings.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "support/failing_file_system.h"
#include "support/harness.h"

namespace {

// Each case runs change_defaults with scripted keys and then compares the settings in memory and
// the bytes of defaults.vrn with what they were at the start. `waiting` in a result means that the
// keys ran out at a prompt or dialog; otherwise the dialog returned by itself.
class ChangeDefaultsTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        write_defaults();  // the file as the program finds it: 500, 400 and 1
        // Kept whole, so that an unchanged file can be checked byte for byte and the failure test
        // can put it back.
        original_file = read_file("defaults.vrn");
    }

    // Runs the dialog with these keys on a console of its own.
    RunResult change_with(const std::string& keys) {
        // Only the console is new. Settings and file carry over from one call to the next in the
        // same test, so a call that saves changes the starting point of the following one.
        consoles.fresh().type(keys);
        return run(change_defaults);
    }

    // Checks both places, since a refused entry could reach the data set without being saved, or
    // the file without taking effect.
    void expect_settings_unchanged() {
        EXPECT_EQ(ds.t_added, 500.0);
        EXPECT_EQ(ds.t_removed, 400.0);
        EXPECT_EQ(ds.background_color, 1);
        EXPECT_EQ(read_file("defaults.vrn"), original_file);
    }

    FreshConsoles consoles;
    std::string original_file;
};

TEST_F(ChangeDefaultsTest, FirstChoiceBox) {
    EXPECT_TRUE(change_with("").waiting);
    EXPECT_TRUE(text_at(33, 10, "CHANGING DEFAULTS"));
    EXPECT_EQ(screen_text_color(33, 10), kYellow);
    EXPECT_TRUE(text_at(31, 12, "1) Ammount of toluene"));
    EXPECT_TRUE(text_at(31, 14, "2) Background color"));
    EXPECT_EQ(screen_text_color(31, 14), kWhite);
    EXPECT_EQ(screen_background(31, 14), kRed);
}

TEST_F(ChangeDefaultsTest, EnterAtTheFirstChoiceReturnsAtOnce) {
    EXPECT_FALSE(change_with("\r").waiting);
    EXPECT_TRUE(in_standard_state());
    EXPECT_TRUE(console.tones().empty());
    expect_settings_unchanged();
}

TEST_F(ChangeDefaultsTest, OtherKeysAtTheFirstChoiceGiveTheInvalidEntryDialog) {
    for (const char* keys : {"\x1b", "3"}) {
        EXPECT_TRUE(change_with(keys).waiting);
        // The key is printed as a number because Escape has no visible form.
        EXPECT_TRUE(text_at(30, 11, "That was invalid entry")) << int{keys[0]};
        EXPECT_FALSE(change_with(std::string(keys) + "\r").waiting);
        EXPECT_TRUE(in_standard_state());
    }
    // An arrow key: 0 and its scan code, both taken.
    consoles.fresh().down().enter();
    EXPECT_FALSE(run(change_defaults).waiting);
    expect_settings_unchanged();
}

TEST_F(ChangeDefaultsTest, VolumesScreenShowsTheCurrentSettings) {
    // The choice is taken from the single key 1, without Enter.
    EXPECT_TRUE(change_with("1").waiting);
    EXPECT_TRUE(text_at(32, 3, "Current settings:"));
    EXPECT_TRUE(text_at(18, 5, "You are adding 500.00 microliters of toluene"));
    EXPECT_TRUE(text_at(18, 6, "and removing 400.00 microliters of toluene"));
    EXPECT_TRUE(text_at(20, 8, "Enter new ammount for added toluene: "));
    EXPECT_EQ(con_state().cursor, CursorShape::kUnderline);
    // Directly after the prompt: it starts in column 20 and is 37 characters long with its last
    // blank, so the cursor stands in column 57.
    EXPECT_EQ(con_where_x(), 57);
    EXPECT_EQ(con_where_y(), 8);
    EXPECT_EQ(screen_background(57, 8), kBlue) << "no input field is painted";
}

TEST_F(ChangeDefaultsTest, AcceptedVolumesAreSavedAtOnce) {
    // The fifth key of the added volume and the fourth of the removed one are dropped.
    EXPECT_TRUE(change_with("110005\r9998\r").waiting);
    // The blank after the number shows that the dropped key was not echoed either.
    EXPECT_TRUE(text_at(57, 8, "1000 "));
    EXPECT_TRUE(text_at(20, 10, "Enter new ammount for removed toluene: 999 "));
    EXPECT_TRUE(text_at(28, 12, "Saving new settings...Done"));
    EXPECT_TRUE(text_at(34, 15, "New settings:"));
    EXPECT_TRUE(text_at(18, 17, "You are adding 1000.00 microliters of toluene"));
    EXPECT_TRUE(text_at(18, 18, "and removing 999.00 microliters of toluene"));
    EXPECT_TRUE(text_at(27, 21, "Press ENTER to continue..."));
    EXPECT_EQ(ds.t_added, 1000.0);
    EXPECT_EQ(ds.t_removed, 999.0);
    const std::string text = read_file("defaults.vrn");
    EXPECT_EQ(text.size(), 270u);
    EXPECT_NE(text.find("\r\n#1000  \t\t\t/Toluene added/\r\n#999  \t\t\t/Toluene removed/\r\n"),
              std::string::npos);

    // The same volumes are entered and saved once more; the extra Enter leaves the closing screen.
    EXPECT_FALSE(change_with("110005\r9998\r\r").waiting);
    EXPECT_TRUE(in_standard_state());
}

TEST_F(ChangeDefaultsTest, LettersAfterTheDigitsAreIgnored) {
    // After the menu choice, "12a" is read as 12 and "10x" as 10. Both are in range and less is
    // removed than added, so they are saved.
    EXPECT_FALSE(change_with("112a\r10x\r\r").waiting);
    EXPECT_EQ(ds.t_added, 12.0);
    EXPECT_EQ(ds.t_removed, 10.0);
}

TEST_F(ChangeDefaultsTest, RefusedVolumes) {
    struct Case {
        const char* keys;
        int column, row;  // where the message stands
        const char* message;
    };
    // The leading 1 in each entry is the menu choice. So 9 and 1001 fall just outside the range
    // for the added volume, and 8 just below that for the removed one. Removing as much as was
    // added (500 and 500) is refused, as is removing more (100 and 200). A leading blank, a plus
    // sign or a lone letter is no number at all.
    const Case cases[] = {
        {"19\r", 22, 15, "Number has to be between 10 and 1000"},
        {"11001\r", 22, 15, "Number has to be between 10 and 1000"},
        {"1500\r8\r", 22, 15, "Number has to be between 9 and 999"},
        {"1500\r500\r", 25, 11, "You think you have steady hand?"},
        {"1100\r200\r", 24, 11, "Just how do you think to remove"},
        {"1 12\r", 30, 11, "That was invalid entry"},
        {"1+12\r", 30, 11, "That was invalid entry"},
        {"1500\rx\r", 30, 11, "That was invalid entry"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(change_with(c.keys).waiting) << c.keys;
        EXPECT_TRUE(text_at(c.column, c.row, c.message)) << c.keys;
        // Checked while the message is still up. For 100 and 200 this shows that the added volume,
        // good by itself, is not stored before the removed one has been accepted.
        expect_settings_unchanged();
        // One Enter closes the message and ends the dialog; the volume is not asked for again.
        EXPECT_FALSE(change_with(std::string(c.keys) + "\r").waiting) << c.keys;
        EXPECT_TRUE(in_standard_state());
        expect_settings_unchanged();
    }
}

TEST_F(ChangeDefaultsTest, MessagesOfTheRefusedVolumesInFull) {
    EXPECT_TRUE(change_with("19\r").waiting);
    EXPECT_TRUE(text_at(28, 17, "Press ENTER to continue..."));
    EXPECT_TRUE(change_with("1100\r200\r").waiting);
    EXPECT_TRUE(text_at(30, 12, "more than you added?"));
    EXPECT_TRUE(text_at(30, 15, "Press ENTER to continue"));
    EXPECT_TRUE(change_with("1500\r500\r").waiting);
    EXPECT_TRUE(text_at(30, 15, "Press ENTER to continue"));
    EXPECT_EQ(screen_background(30, 15), kRed);
}

TEST_F(ChangeDefaultsTest, EmptyVolumeLeavesQuietly) {
    // Enter alone at either prompt gives up. In the second case the 600 already typed is dropped
    // with it.
    for (const char* keys : {"1\r", "1600\r\r"}) {
        // The console is kept by reference so that its own tones can be checked: leaving this way
        // makes no sound.
        ScriptedConsole& script = consoles.fresh();
        script.type(keys);
        EXPECT_FALSE(run(change_defaults).waiting) << keys;
        EXPECT_TRUE(script.tones().empty());
        expect_settings_unchanged();
    }
}

TEST_F(ChangeDefaultsTest, ColourScreen) {
    EXPECT_TRUE(change_with("2").waiting);
    EXPECT_TRUE(text_at(30, 3, "Current setting is 1"));
    EXPECT_TRUE(text_at(32, 6, "Available colors:"));
    const char* colors[] = {"0)  BLACK", "1)  BLUE",    "2)  GREEN", "3)  CYAN",
                            "4)  RED",   "5)  MAGENTA", "6)  BROWN"};
    // The numbers run from 0 to 6 in rows 8 to 14, each row being the colour number plus 8.
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(text_at(36, 8 + i, colors[i]));
        EXPECT_EQ(screen_text_color(36, 8 + i), kYellow);
        EXPECT_EQ(screen_background(36, 8 + i), kBlue);
    }
    EXPECT_TRUE(text_at(34, 16, "Your choice:"));
}

TEST_F(ChangeDefaultsTest, ChosenColourIsSavedAndBecomesTheBackground) {
    // The 2 opens the colour screen and the 0 picks black, both without Enter. Zero is a real
    // choice here and must not be taken for an empty entry.
    EXPECT_TRUE(change_with("20").waiting);
    EXPECT_TRUE(text_at(28, 18, "Saving new settings...Done"));
    EXPECT_TRUE(text_at(28, 20, "Press ENTER to continue..."));
    EXPECT_EQ(ds.background_color, 0);
    EXPECT_NE(read_file("defaults.vrn").find("\r\n#0    \t\t\t/Background color/\r\n"),
              std::string::npos);
    // The run is repeated with an Enter for the closing screen, because the console's own
    // background is checked once the dialog has returned.
    EXPECT_FALSE(change_with("20\r").waiting);
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(con_state().background_color, kBlack);
}

TEST_F(ChangeDefaultsTest, ColourKeysNotOffered) {
    // The first number past the list, a letter and Escape are all refused with the message, and
    // one more Enter ends the dialog.
    for (const char* keys : {"27", "2a", "2\x1b"}) {
        EXPECT_TRUE(change_with(keys).waiting);
        EXPECT_TRUE(text_at(30, 11, "That was invalid entry")) << keys;
        EXPECT_FALSE(change_with(std::string(keys) + "\r").waiting);
        expect_settings_unchanged();
    }
    ScriptedConsole& script = consoles.fresh();
    // Enter is no wrong key here: it leaves without a message, a sound or a change.
    script.type("2\r");
    EXPECT_FALSE(run(change_defaults).waiting);
    EXPECT_TRUE(script.tones().empty());
    expect_settings_unchanged();
}

TEST_F(ChangeDefaultsTest, NewColourShowsOnTheNextScreenOfTheProgram) {
    // 7 opens the dialog from the main menu, 2 the colour screen, and 5 picks magenta. Enter
    // returns to the main menu, where the script runs out, so the screen read below is the menu
    // drawn anew.
    consoles.fresh().type("72").type("5").enter();
    EXPECT_TRUE(run_program().waiting);
    EXPECT_TRUE(text_at(35, 4, "[ MAIN MENU ]"));
    EXPECT_EQ(screen_background(1, 1), kMagenta);
    EXPECT_EQ(screen_background(35, 4), kMagenta);
}

TEST_F(ChangeDefaultsTest, ChangingTheSettingsLeavesTheDataSetAlone) {
    ds.init_counts[1] = 100.0;
    ds.saved_yes = 0;
    // Volumes first, then the colour in a second run. The last checks show that saving the colour
    // did not bring back the old volumes.
    EXPECT_FALSE(change_with("1600\r300\r\r").waiting);
    EXPECT_FALSE(change_with("23\r").waiting);
    EXPECT_EQ(ds.saved_yes, 0);
    EXPECT_EQ(ds.init_counts[1], 100.0);
    EXPECT_EQ(ds.background_color, 3);
    EXPECT_EQ(ds.t_added, 600.0);
    EXPECT_EQ(ds.t_removed, 300.0);
}

// The settings file cannot be written: the dialog says so, the old settings stay in
// effect and in the file, and the program goes on with the data set it holds.
TEST_F(ChangeDefaultsTest, FailedWriteKeepsTheOldSettingsAndTheProgram) {
    for (const char* keys : {"1600\r300\r", "23"}) {
        // Each choice is run twice: once stopping at the first screen that waits after the save,
        // and once with an Enter more, to see what follows it.
        for (const bool to_the_end : {false, true}) {
            RunResult result;
            fail_each_write_step(
                [&] {
                    // Put back before every step, because a step that fails after the rename has
                    // already replaced the file.
                    write_file("defaults.vrn", original_file);
                    ds.init_counts[1] = 100.0;
                    ds.saved_yes = 0;
                    result = change_with(to_the_end ? std::string(keys) + "\r" : keys);
                },
                [&](const FailedStep& step) {
                    EXPECT_FALSE(result.exited) << keys << step.call;
                    if (step.after_rename()) {
                        // The new settings are in the file and in effect; the note comes
                        // after the screen that says "Done".
                        EXPECT_TRUE(result.waiting) << keys;
                        // Without the extra Enter the run is still waiting at the screen that says
                        // "Done", so the note can be looked for only in the longer run.
                        if (to_the_end) {
                            EXPECT_TRUE(text_at(29, 11, "defaults.vrn was saved,"))
                                << screen_row(11);
                            EXPECT_TRUE(text_at(25, 12, "but the disk did not confirm it:"));
                            EXPECT_TRUE(text_at(22, 13, "the change may not survive a power cut"));
                            EXPECT_TRUE(text_at(29, 15, "Press ENTER to continue"));
                        }
                        // The first key tells which setting this run changed: 1 for the volumes, 2
                        // for the colour.
                        if (keys[0] == '1') {
                            EXPECT_EQ(ds.t_added, 600.0);
                        } else {
                            EXPECT_EQ(ds.background_color, 3);
                        }
                        EXPECT_NE(read_file("defaults.vrn"), original_file);
                        // The new settings took effect, so file and data set are put back by hand.
                        // Otherwise the next step would start from 600 and 300 or colour 3, and
                        // its checks for the old values would fail.
                        write_file("defaults.vrn", original_file);
                        ds.t_added = 500.0;
                        ds.t_removed = 400.0;
                        ds.background_color = 1;
                        return;
                    }
                    // The extra Enter closes the error dialog and change_defaults returns, with
                    // the screen still in the old blue. Without it the dialog is up and its text
                    // can be read.
                    if (to_the_end) {
                        EXPECT_FALSE(result.waiting) << keys;
                        EXPECT_TRUE(in_standard_state());
                        EXPECT_EQ(con_state().background_color, kBlue);
                    } else {
                        EXPECT_TRUE(result.waiting) << keys;
                        EXPECT_TRUE(text_at(22, 11, "Error has occured while attempting to"));
                        EXPECT_TRUE(text_at(31, 12, "create defaults.vrn")) << screen_row(12);
                    }
                    EXPECT_EQ(ds.t_added, 500.0);
                    EXPECT_EQ(ds.t_removed, 400.0);
                    EXPECT_EQ(ds.background_color, 1);
                    // Whatever step failed before the rename, the old file must be there complete
                    // and not partly written.
                    EXPECT_EQ(read_file("defaults.vrn"), original_file) << step.call;
                    EXPECT_EQ(ds.saved_yes, 0);
                    EXPECT_EQ(ds.init_counts[1], 100.0);
                });
            // The helper ends with a run in which nothing fails, and that one saves the new
            // settings. The data set is put back here for the next choice of keys; the file is
            // rewritten at the start of each run.
            ds.t_added = 500.0;
            ds.t_removed = 400.0;
            ds.background_color = 1;
        }
    }
}

}  // namespace
