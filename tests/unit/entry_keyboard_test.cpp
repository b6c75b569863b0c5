// Keyboard entry of a data set: the sample dialog, the count replacements, the six endings,
// and a whole run from the main menu through saving to quitting.
#include <cstdio>
#include <filesystem>
#include <string>

#include "entry/entry.h"
#include "platform/console.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"
#include "support/harness.h"

namespace {

using KeyboardEntryTest = VornTest;

// The keys of a header: cell line, target and blank counts.
constexpr char kHeaderKeys[] = "HeLa\rCAT\r120.5\r";

void fill_old_data_set(int samples) {
    copy_field(ds.cell_line, "oldcell");
    copy_field(ds.cat_target, "oldtgt");
    copy_field(ds.filename_out, "old.vrf");
    ds.blank_counts = 7.0;
    ds.basal_level = 2;
    for (int k = 1; k <= samples; ++k) {
        ds.init_counts[k] = 10.0 * k;
        std::snprintf(ds.sample_name[k], sizeof ds.sample_name[k], "old%d", k);
    }
}

struct CountCase {
    const char* typed;
    double stored;
};

TEST_F(KeyboardEntryTest, CountsAreStoredWithTheTwoReplacements) {
    const CountCase cases[] = {
        {"0", 0.33},
        {"0.000", 0.33},
        {"abc", 0.33},
        {"", 0.33},
        {"-5", 0.33},
        {" 5", 0.33},
        {"\x1b", 0.33},
        {"0x10", 0.33},
        {"220000", 220000.0},
        {"220000.5", 0.66},
        {"999999999", 0.66},
        {"1e400", 0.66},
        {"150xyz", 150.0},
        {"1e3", 1000.0},
        {"0.5", 0.5},
        {"1e-400", 0.33},
        // Below 0.0000005 a results file would hold 0.000000, which ends the list on loading.
        {"0.0000004", 0.33},
        {"4e-7", 0.33},
        {"5e-7", 0.33},  // the double nearest 0.0000005 lies just below it
        {"0.000001", 0.000001},
        {"220000.001", 220000.0},  // nine characters are read: 220000.00
    };
    for (const CountCase& c : cases) {
        reset_data_set();
        ScriptedConsole script;
        con_attach(&script);
        script.type(kHeaderKeys).type("s1\r").type(c.typed).type("\r\r1\r");
        const RunResult result = run(input_from_keyboard);
        EXPECT_FALSE(result.waiting) << c.typed;
        EXPECT_EQ(ds.init_counts[1], c.stored) << c.typed;
        EXPECT_EQ(ds.init_counts[2], 0.0) << c.typed;
    }
}

TEST_F(KeyboardEntryTest, SampleDialogLayout) {
    console.type(kHeaderKeys).type("abc");
    run(input_from_keyboard);
    EXPECT_EQ(screen_text(1, 2, 1), "╔");
    EXPECT_EQ(screen_text(24, 9, 32), "Enter designation for sample # 1");
    EXPECT_EQ(screen_text(29, 11, 22), "or press ENTER if done");
    EXPECT_EQ(screen_text(32, 13, 4), "abc ");
    EXPECT_EQ(screen_background(32, 13), kWhite & 7);
    EXPECT_EQ(screen_background(47, 13), kWhite & 7);
    EXPECT_EQ(screen_background(48, 13), ds.background_color);
    EXPECT_EQ(screen_text(27, 12, 27), std::string(27, ' '));  // the header prompts are gone

    ScriptedConsole script;
    con_attach(&script);
    reset_data_set();
    script.type(kHeaderKeys).type("abc\r12");
    run(input_from_keyboard);
    // "Enter counts for abc" is 20 characters: (80 - 20) / 2 = 30.
    EXPECT_EQ(screen_text(29, 16, 22), " Enter counts for abc ");
    EXPECT_EQ(screen_text(35, 18, 3), "12 ");
    EXPECT_EQ(screen_background(35, 18), kWhite & 7);
    EXPECT_EQ(screen_background(44, 18), kWhite & 7);
    EXPECT_EQ(screen_background(45, 18), ds.background_color);
}

TEST_F(KeyboardEntryTest, NameOfFifteenCharactersIsTakenWholeAndItsPromptStartsAtColumn24) {
    console.type(kHeaderKeys).type("ABCDEFGHIJKLMNOP\r");
    run(input_from_keyboard);
    EXPECT_EQ(screen_text(23, 16, 34), " Enter counts for ABCDEFGHIJKLMNO ");
    EXPECT_STREQ(ds.sample_name[1], "ABCDEFGHIJKLMNO");
}

TEST_F(KeyboardEntryTest, EachSampleWipesItsNumberCountsAndPrompt) {
    console.type(kHeaderKeys);
    for (int k = 1; k <= 10; ++k) {
        console.type("sample\r123456789\r");
    }
    console.type("x");
    run(input_from_keyboard);
    EXPECT_EQ(screen_text(24, 9, 34), "Enter designation for sample # 11 ");
    EXPECT_EQ(screen_text(20, 16, 40), std::string(40, ' '));
    EXPECT_EQ(screen_text(34, 18, 12), std::string(12, ' '));
    EXPECT_EQ(screen_background(35, 18), ds.background_color);
    EXPECT_EQ(ds.init_counts[10], 0.66);
}

TEST_F(KeyboardEntryTest, AfterTheHundredthSampleTheBasalQuestionFollowsAtOnce) {
    console.type(kHeaderKeys);
    for (int k = 1; k <= 100; ++k) {
        char keys[16];
        std::snprintf(keys, sizeof keys, "s%d\r%d\r", k, k);
        console.type(keys);
    }
    console.type("100\r");
    const RunResult result = run(input_from_keyboard);
    EXPECT_FALSE(result.waiting);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(sample_count(), 100);
    EXPECT_EQ(ds.init_counts[100], 100.0);
    EXPECT_EQ(ds.init_counts[101], 0.0);
    EXPECT_STREQ(ds.sample_name[100], "s100");
    EXPECT_EQ(ds.basal_level, 100);
    EXPECT_EQ(screen_text(21, 13, 39), "Which entry number is basal level?: 100");
}

TEST_F(KeyboardEntryTest, BasalQuestionIsAskedUntilAnEntryOfTheListIsGiven) {
    console.type(kHeaderKeys).type("a\r5\rb\r6\r\r").type("3\r\r0\r\r2\r");
    const RunResult result = run(input_from_keyboard);
    EXPECT_FALSE(result.waiting);
    EXPECT_EQ(ds.basal_level, 2);
    EXPECT_TRUE(in_standard_state());
}

TEST_F(KeyboardEntryTest, EscapeAsANameIsAOneCharacterName) {
    console.type(kHeaderKeys).type("\x1b\r\x1b\r\r1\r");
    run(input_from_keyboard);
    EXPECT_STREQ(ds.sample_name[1], "\x1b");
    EXPECT_EQ(ds.init_counts[1], 0.33);
}

TEST_F(KeyboardEntryTest, NormalEndTakesTheWholeDataSet) {
    fill_old_data_set(3);
    ds.saved_yes = 1;
    console.type(kHeaderKeys).type("wt 1\r500\rmut\r1000\r\r2\r");
    const RunResult result = run(input_from_keyboard);
    EXPECT_FALSE(result.waiting);
    EXPECT_STREQ(ds.cell_line, "HeLa");
    EXPECT_STREQ(ds.cat_target, "CAT");
    EXPECT_EQ(ds.blank_counts, 120.5);
    EXPECT_STREQ(ds.sample_name[1], "wt 1");
    EXPECT_STREQ(ds.sample_name[2], "mut");
    EXPECT_EQ(ds.init_counts[1], 500.0);
    EXPECT_EQ(ds.init_counts[2], 1000.0);
    EXPECT_EQ(sample_count(), 2);
    EXPECT_EQ(ds.basal_level, 2);
    EXPECT_EQ(ds.saved_yes, 0);
    EXPECT_STREQ(ds.filename_out, "noname");
    // The shorter list leaves the old third name behind its end marker.
    EXPECT_STREQ(ds.sample_name[3], "old3");
    EXPECT_EQ(ds.init_counts[3], 0.0);
    EXPECT_TRUE(in_standard_state());
}

struct EndingCase {
    const char* name;
    const char* keys;
    const char* cell_line;
    const char* cat_target;
    double blank_counts;
    int samples;
    int saved_yes;
    const char* filename_out;
};

// The endings between the guard and the normal end, from a saved data set of three samples.
TEST_F(KeyboardEntryTest, GivingUpLeavesTheDataSetAsEachEndingSays) {
    const EndingCase cases[] = {
        {"empty cell line", "\r", "oldcell", "oldtgt", 7.0, 3, 1, "old.vrf"},
        {"empty target", "HeLa\r\r", "HeLa", "oldtgt", 7.0, 0, 0, "noname"},
        {"empty blank counts", "HeLa\rCAT\r\r", "HeLa", "CAT", 7.0, 0, 0, "noname"},
        {"fourth blank entry", "HeLa\rCAT\rx\rx\rx\r5\r", "HeLa", "CAT", 7.0, 0, 0, "noname"},
        {"enter at the first name", "HeLa\rCAT\r120.5\r\r", "HeLa", "CAT", 120.5, 0, 0, "noname"},
    };
    for (const EndingCase& c : cases) {
        reset_data_set();
        fill_old_data_set(3);
        ds.saved_yes = 1;
        ScriptedConsole script;
        con_attach(&script);
        script.type(c.keys);
        const RunResult result = run(input_from_keyboard);
        EXPECT_FALSE(result.waiting) << c.name;  // no basal question either
        EXPECT_EQ(script.keys_left(), 0u) << c.name;
        EXPECT_STREQ(ds.cell_line, c.cell_line) << c.name;
        EXPECT_STREQ(ds.cat_target, c.cat_target) << c.name;
        EXPECT_EQ(ds.blank_counts, c.blank_counts) << c.name;
        EXPECT_EQ(sample_count(), c.samples) << c.name;
        EXPECT_EQ(ds.basal_level, 2) << c.name;
        EXPECT_EQ(ds.saved_yes, c.saved_yes) << c.name;
        EXPECT_STREQ(ds.filename_out, c.filename_out) << c.name;
        EXPECT_TRUE(in_standard_state()) << c.name;
    }
}

TEST_F(KeyboardEntryTest, UnsavedDataSetIsGuardedAndCancelKeepsIt) {
    fill_old_data_set(3);
    ds.saved_yes = 0;
    console.type("c");
    const RunResult result = run(input_from_keyboard);
    EXPECT_FALSE(result.waiting);
    EXPECT_EQ(screen_text(27, 11, 29), "Your last entry is not saved!");
    EXPECT_STREQ(ds.cell_line, "oldcell");
    EXPECT_EQ(sample_count(), 3);
    EXPECT_EQ(ds.saved_yes, 0);
    EXPECT_STREQ(ds.filename_out, "old.vrf");
}

TEST_F(KeyboardEntryTest, UnsavedDataSetAnsweredNoIsReplaced) {
    fill_old_data_set(3);
    ds.saved_yes = 0;
    console.type("n").type(kHeaderKeys).type("new\r9\r\r1\r");
    run(input_from_keyboard);
    EXPECT_EQ(sample_count(), 1);
    EXPECT_STREQ(ds.sample_name[1], "new");
    EXPECT_FALSE(file_present("old.vrf"));
}

TEST_F(KeyboardEntryTest, SavedOrEmptyDataSetIsNotGuarded) {
    struct Case {
        const char* name;
        int samples;
        int saved_yes;
    };
    const Case cases[] = {{"saved", 3, 1}, {"empty and unsaved", 0, 0}};
    for (const Case& c : cases) {
        reset_data_set();
        fill_old_data_set(c.samples);
        ds.saved_yes = c.saved_yes;
        ScriptedConsole script;
        con_attach(&script);
        run(input_from_keyboard);
        EXPECT_EQ(screen_text(33, 12, 15), "Enter cell line") << c.name;
    }
}

// The run of a typical session: key 1 and a small data set, key 6 with a new name, ESC.
TEST_F(KeyboardEntryTest, TypicalRunSavesAndQuitsWithoutAQuestion) {
    console.type("1").type(kHeaderKeys).type("wt\r500\rmut\r1500\r\r1\r");
    console.type("6").type("run1\r");
    console.escape();
    const RunResult result = run_program();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_EQ(ds.saved_yes, 1);
    EXPECT_EQ(read_file("run1.vrf"),
              crlf("run1.vrf\n\n//DO NOT EDIT THIS FILE!!!\n\n"
                   "BEGINHERECELLLINE\nHeLa\n\nBEGINHERETARGET\nCAT\n\n"
                   "BEGINHEREBLANK\n120.500000\n\nBEGINHEREBASALLEVEL\n1\n\n"
                   "BEGINHERESAMPLES\nwt\n500.000000\nmut\n1500.000000\nENDHERE\n"));
}

TEST_F(KeyboardEntryTest, QuittingAfterAnUnsavedEntryAsksFirst) {
    console.type("1").type(kHeaderKeys).type("wt\r500\r\r1\r");
    console.escape();
    const RunResult result = run_program();
    EXPECT_TRUE(result.waiting);
    EXPECT_EQ(screen_text(27, 11, 29), "Your last entry is not saved!");
}

// Given up at the target: nothing to save, yet unsaved. YES finds nothing to save and the
// program ends.
TEST_F(KeyboardEntryTest, QuittingAfterAnEntryGivenUpAtTheTarget) {
    console.type("1").type("HeLa\r\r").escape();
    RunResult result = run_program();
    EXPECT_TRUE(result.waiting);
    EXPECT_EQ(screen_text(27, 11, 29), "Your last entry is not saved!");

    reset_data_set();
    ScriptedConsole script;
    con_attach(&script);
    script.type("1").type("HeLa\r\r").escape().type("y\r");
    result = run_program();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(script.keys_left(), 0u);
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        EXPECT_NE(entry.path().extension(), ".vrf") << entry.path();
    }
}

}  // namespace
