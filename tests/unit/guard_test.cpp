// The unsaved-results guard: its dialog, its answers and what YES does with a save.
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"
#include "support/data_sets.h"
#include "support/failing_file_system.h"
#include "support/harness.h"

namespace {

// Runs continue_anyway with scripted keys and checks its result, the screen and the data set it
// protects. A result of 1 lets the caller go on and 0 holds it back; ask gives -1 when the dialog
// is still waiting for a key. SetUp fills one unsaved sample of 250 counts, the value later checks
// look for to see that nothing was lost. A script that ended in waiting cannot be continued, so a
// test that asks again attaches a new console first.
void fill_unsaved_data_set() {
    reset_data_set();
    fill_one_unsaved_sample();
}

class GuardTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        fill_unsaved_data_set();
    }

    // The guard's result, or -1 when it is still waiting for a key.
    int ask() {
        int answer = -1;
        // When the script runs out of keys, run comes back without continue_anyway having
        // returned, and answer keeps its -1.
        run([&] { answer = continue_anyway(); });
        return answer;
    }
};

TEST_F(GuardTest, NothingUnsavedGoesOnAtOnce) {
    ds.saved_yes = 1;
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(console.key_reads(), 0);
    // Twenty-five line ends and nothing between them: no row of the screen was drawn on.
    EXPECT_EQ(screen_dump(), std::string(25, '\n'));
}

TEST_F(GuardTest, QuestionAndButtons) {
    ask();
    EXPECT_EQ(screen_text(21, 9, 1), "╔");
    EXPECT_EQ(screen_text(27, 11, 29), "Your last entry is not saved!");
    EXPECT_EQ(screen_text(28, 12, 27), "Do you want to save it now?");
    EXPECT_EQ(screen_text(27, 14, 8), "  YES   ");
    EXPECT_EQ(screen_text(37, 14, 8), "   NO   ");
    EXPECT_EQ(screen_text(47, 14, 8), " CANCEL ");
    // The first and the last cell of each eight-cell button, such as 27 and 34 for YES.
    for (const int column : {27, 34, 37, 44, 47, 54}) {
        // The mask drops the intensity bit, which a background colour does not hold.
        EXPECT_EQ(screen_background(column, 14), kWhite & 7) << column;
    }
    // The cells right after YES and NO keep the dialog's colour, so the buttons stay apart.
    EXPECT_EQ(screen_background(35, 14), kRed);
    EXPECT_EQ(screen_background(45, 14), kRed);
    // The columns of the letters Y, N and C, the keys that answer.
    for (const int column : {29, 40, 48}) {
        EXPECT_EQ(screen_text_color(column, 14), kRed) << column;
    }
    EXPECT_EQ(screen_text_color(30, 14), kBlack);
    EXPECT_EQ(screen_text_color(49, 14), kBlack);
    // Cursor and window corner both count from 1, so their sum is one more than the screen column.
    EXPECT_EQ(con_state().cursor_x + con_state().win_left - 1, 49);
    EXPECT_EQ(con_state().cursor_y + con_state().win_top - 1, 14);
}

struct AnswerCase {
    const char* key;
    int result;
};

TEST_F(GuardTest, NoAndCancelInEitherCase) {
    const AnswerCase cases[] = {{"n", 1}, {"N", 1}, {"c", 0}, {"C", 0}};
    for (const AnswerCase& c : cases) {
        ScriptedConsole script;
        con_attach(&script);
        script.type(c.key);
        EXPECT_EQ(ask(), c.result) << c.key;
        EXPECT_TRUE(in_standard_state()) << c.key;
        EXPECT_EQ(ds.saved_yes, 0) << c.key;
        EXPECT_EQ(ds.init_counts[1], 250.0) << c.key;
        EXPECT_EQ(screen_text(27, 11, 29), "Your last entry is not saved!") << c.key;
    }
}

TEST_F(GuardTest, OtherKeysAreEchoedAndIgnored) {
    console.type("7x\x1b").up().extended(kScanF1 + 8).type("q");
    // The arrow key and F9 leave one blank each, which makes the two between the escape's arrow
    // sign and the q.
    EXPECT_EQ(ask(), -1);
    // F9's scan code is the letter C: it must not cancel.
    EXPECT_EQ(screen_text(49, 14, 6), "7x←  q");
    EXPECT_EQ(screen_text_color(49, 14), kRed);
    EXPECT_EQ(screen_background(49, 14), kWhite & 7);

    ScriptedConsole script;
    con_attach(&script);
    script.type("\r").type("n");  // ENTER echoes as a carriage return and does not answer
    EXPECT_EQ(ask(), 1);
}

TEST_F(GuardTest, KeysTypedAheadAreDiscarded) {
    // The y is in the keyboard buffer before the dialog opens. Were it taken as an answer, the
    // save would begin.
    console.type_at(0, "y").type("n");
    EXPECT_EQ(ask(), 1);
    EXPECT_FALSE(file_present("noname.vrf"));
    EXPECT_EQ(ds.saved_yes, 0);
}

TEST_F(GuardTest, YesSavesAndGoesOn) {
    console.type("y").type("exp1\r");
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(ds.saved_yes, 1);
    EXPECT_STREQ(ds.filename_out, "exp1.vrf");
    EXPECT_TRUE(file_present("exp1.vrf"));
    EXPECT_TRUE(in_standard_state());
}

TEST_F(GuardTest, YesWritesANamedDataSetWithoutAnotherQuestion) {
    copy_field(ds.filename_out, "old.vrf");
    write_file("old.vrf", "old");
    // Taken after the file is written, so that it matches what is on disk and the save does not
    // ask about overwriting.
    ds.results_file_stamp = file_stamp("old.vrf");  // the data set's own file
    console.type("Y");
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(ds.saved_yes, 1);
    EXPECT_NE(read_file("old.vrf"), "old");
}

TEST_F(GuardTest, YesOnAnEmptyDataSetShowsNothingToSaveAndGoesOn) {
    // A count of 0 ends the sample list, so with it in first place the data set is empty.
    ds.init_counts[1] = 0.0;
    console.type("y").type("\r");
    EXPECT_EQ(ask(), 1);
    EXPECT_EQ(ds.saved_yes, 0);
}

// A YES that saved nothing must not let the caller throw the data set away.
TEST_F(GuardTest, YesWithoutASaveDoesNotGoOn) {
    struct Case {
        const char* name;
        const char* keys;
        int failing_step;  // 0: none
    };
    // The keys after y answer the save's own questions. "yexp1\rn" names a file that exists and
    // then declines to replace it; a last \r confirms the message shown.
    const Case cases[] = {
        {"empty file name", "y\r", 0},
        {"overwrite declined", "yexp1\rn", 0},
        {"refused file name", "y../x\r\r", 0},
        {"failed write", "yexp2\r\r", 3},  // the third step writes the bytes
    };
    for (const Case& c : cases) {
        fill_unsaved_data_set();
        write_file("exp1.vrf", "old");
        ScriptedConsole script;
        con_attach(&script);
        script.type(c.keys);
        FailingFileSystem calls(c.failing_step);
        file_system_attach(&calls);
        EXPECT_EQ(ask(), 0) << c.name;
        // Detached before the checks below, which read real files, and before calls goes out of
        // scope.
        file_system_attach(nullptr);
        // Proves that the write case did reach its failing step and did not pass for another
        // reason.
        EXPECT_EQ(calls.failed(), c.failing_step != 0) << c.name;
        EXPECT_EQ(script.keys_left(), 0u) << c.name;
        EXPECT_EQ(ds.saved_yes, 0) << c.name;
        EXPECT_EQ(ds.init_counts[1], 250.0) << c.name;
        EXPECT_TRUE(in_standard_state()) << c.name;
        EXPECT_EQ(read_file("exp1.vrf"), "old") << c.name;
        EXPECT_FALSE(file_present("exp2.vrf")) << c.name;
    }
}

}  // namespace
