// The assay header prompts: cell line, target, counts from the blank, basal level.
#include <string>

#include "entry/entry.h"
#include "platform/console.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"
#include "support/harness.h"

namespace {

using HeaderPromptTest = VornTest;

// Entries are numbered from 1, so slot 0 is left alone. With n = 5 the counts are 100 to 500; n =
// 0 writes nothing. No count written is 0, because a count of 0 marks the end of the list.
void fill_samples(int n) {
    for (int k = 1; k <= n; ++k) {
        ds.init_counts[k] = 100.0 * k;
    }
}

// Every cell of a run is white: the input field.
void expect_field(int column, int row, int width) {
    for (int x = column; x < column + width; ++x) {
        EXPECT_EQ(screen_background(x, row), kWhite & 7) << "column " << x;
    }
    // The cells on both sides must not be white, which makes the width exact: expect_field(35, 14,
    // 11) wants white in columns 35 to 45 and another background in 34 and 46.
    EXPECT_NE(screen_background(column + width, row), kWhite & 7);
    EXPECT_NE(screen_background(column - 1, row), kWhite & 7);
}

// One call of a name prompt. A zero in optional asks for the "(optional)" suffix, and any other
// value leaves it out. The column is that of the first character and follows from centring the
// text with its trailing blank: 16 characters give (80 - 16) / 2 + 1 = 33, and 27 characters give
// 27.
struct NamePromptCase {
    const char* name;
    int (*prompt)(int);
    int optional;
    int column;
    std::string text;
};

TEST_F(HeaderPromptTest, NamePromptsStandWhereTheSuffixPutsThem) {
    const NamePromptCase cases[] = {
        {"cell line optional", gt_cell_line, 0, 27, "Enter cell line (optional) "},
        {"cell line plain", gt_cell_line, 1, 33, "Enter cell line "},
        {"cell line plain, any non-zero", gt_cell_line, 7, 33, "Enter cell line "},
        {"target optional", gt_target, 0, 26, "Enter target name (optional) "},
        {"target plain", gt_target, 1, 32, "Enter target name "},
    };
    for (const NamePromptCase& c : cases) {
        ScriptedConsole script;
        con_attach(&script);
        make_big_window();
        // No Enter follows, so the prompt runs out of keys and run() comes back with waiting set.
        // The screen then still shows the open prompt, which would be wiped if it had returned.
        script.type("ab");
        const RunResult result = run([&] { c.prompt(c.optional); });
        ASSERT_TRUE(result.waiting) << c.name;
        // Reads one cell more on each side than the text has, so a prompt that is shifted or too
        // long fails as well.
        EXPECT_EQ(screen_text(c.column - 1, 12, static_cast<int>(c.text.size()) + 2),
                  " " + c.text + " ")
            << c.name;
        EXPECT_EQ(screen_text_color(c.column, 12), kYellow) << c.name;
        // Eleven cells for a name of at most ten characters: one cell stays free behind a full
        // name.
        expect_field(35, 14, 11);
        EXPECT_EQ(screen_text(35, 14, 3), "ab ") << c.name;
        EXPECT_EQ(screen_text_color(35, 14), kBlack) << c.name;
        EXPECT_EQ(con_state().cursor, CursorShape::kUnderline) << c.name;
    }
}

// The target prompt runs first because it must leave the old text standing; the cell line prompt
// then clears it by drawing the window from column 1, row 2 to column 80, row 24. A bare Enter
// ends each prompt at once.
TEST_F(HeaderPromptTest, CellLineDrawsTheBigWindowAndTargetDrawsNone) {
    con_goto(3, 5);
    con_puts("left from before");
    console.type("\r");
    run([] { gt_target(1); });
    EXPECT_EQ(screen_text(3, 5, 16), "left from before");

    console.type("\r");
    run([] { gt_cell_line(1); });
    EXPECT_EQ(screen_text(3, 5, 16), std::string(16, ' '));
    EXPECT_EQ(screen_text(1, 2, 2), "╔═");
    EXPECT_EQ(screen_text(80, 24, 1), "╝");
}

// The first part leaves the prompt open to look at the field. The second ends both prompts with
// Enter and looks at what was stored.
TEST_F(HeaderPromptTest, NameOfTenCharactersIsTakenWholeAndTheEleventhKeyIgnored) {
    console.type("ABCDEFGHIJK");
    run([] { gt_cell_line(1); });
    EXPECT_EQ(screen_text(35, 14, 11), "ABCDEFGHIJ ");

    ScriptedConsole script;
    con_attach(&script);
    // Both prompts read from one script. If input ended by itself at the tenth character, K and
    // the Enter after it would become the target's name instead of being dropped.
    script.type("ABCDEFGHIJK\r").type("0123456789xyz\r");
    // The name prompts return 0 or 1, so a -1 that is still there afterwards means the call never
    // returned.
    int cell_result = -1;
    int target_result = -1;
    run([&] {
        cell_result = gt_cell_line(1);
        target_result = gt_target(1);
    });
    EXPECT_EQ(cell_result, 1);
    EXPECT_EQ(target_result, 1);
    EXPECT_STREQ(ds.cell_line, "ABCDEFGHIJ");
    EXPECT_STREQ(ds.cat_target, "0123456789");
}

TEST_F(HeaderPromptTest, NamePromptWipesPromptAndFieldWhenItReturns) {
    console.type("HeLa\r");
    run([] { gt_cell_line(0); });
    // Columns 25 to 66 reach past both ends of the optional prompt, which takes 27 to 53, so a
    // remainder on either side would show.
    EXPECT_EQ(screen_text(25, 12, 42), std::string(42, ' '));
    EXPECT_EQ(screen_text(35, 14, 11), std::string(11, ' '));
    EXPECT_EQ(screen_background(35, 14), ds.background_color);
    EXPECT_EQ(screen_background(45, 14), ds.background_color);
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(con_state().cursor, CursorShape::kHidden);
}

// A name prompt returns 1 when it has stored a name and 0 when it was given up. The old values are
// set beforehand so that a prompt clearing its field before reading would be noticed.
TEST_F(HeaderPromptTest, EmptyNameGivesUpAndKeepsTheOldValue) {
    copy_field(ds.cell_line, "old cell");
    copy_field(ds.cat_target, "old tgt");
    console.type("\r\r");
    int cell_result = -1;
    int target_result = -1;
    run([&] {
        cell_result = gt_cell_line(1);
        target_result = gt_target(1);
    });
    EXPECT_EQ(cell_result, 0);
    EXPECT_EQ(target_result, 0);
    EXPECT_STREQ(ds.cell_line, "old cell");
    EXPECT_STREQ(ds.cat_target, "old tgt");
}

TEST_F(HeaderPromptTest, EscapeIsPartOfAName) {
    // The literal is split because a hex escape takes in every hex digit that follows: "\x1bA"
    // would be read as one character, not as ESC and A.
    console.type(
        "\x1b"
        "A\r");
    int result = -1;
    run([&] { result = gt_target(1); });
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(ds.cat_target,
                 "\x1b"
                 "A");
}

struct BlankCase {
    const char* typed;
    double stored;
};

// Reading stops at the first character that cannot continue a decimal number: "12abc" gives 12,
// and "0x10" gives 0 because x ends it. The upper limit of 60000 is itself accepted, also when
// written as 6e4.
TEST_F(HeaderPromptTest, BlankCountsAcceptedAsTheirLeadingDecimalNumber) {
    const BlankCase cases[] = {
        {"0", 0.0},
        {"60000", 60000.0},
        {"120.5", 120.5},
        {"12abc", 12.0},
        {"1e3", 1000.0},
        {"0x10", 0.0},
        {"7.", 7.0},
        {"59999.99", 59999.99},
        {"12 34", 12.0},
        {"6e4", 60000.0},
        {"3\x1b"
         "9",
         3.0},
        {"1e-3", 0.001},
    };
    for (const BlankCase& c : cases) {
        ScriptedConsole script;
        con_attach(&script);
        // Starts from a value that none of the entries gives, so that the "0" case proves a store
        // and not a leftover.
        ds.blank_counts = -1.0;
        script.type(c.typed).type("\r");
        int result = -1;
        run([&] { result = gt_blank_cpms(); });
        EXPECT_EQ(result, 1) << c.typed;
        EXPECT_EQ(ds.blank_counts, c.stored) << c.typed;
    }
}

struct RejectedBlankCase {
    const char* typed;
    int column;
    const char* message;
};

// There are two reasons for refusal: a number above 60000, or a first character that is not a
// digit, which covers blanks, signs and a leading point. 1e999 is more than a double can hold and
// still counts as out of range. The messages are centred: 38 characters start at column 22, 36 at
// column 23.
TEST_F(HeaderPromptTest, RejectedBlankCountsShowTheirMessageAndAskAgain) {
    const RejectedBlankCase cases[] = {
        {"60000.5", 22, "Counts from the blank are out of range"},
        {"1e5", 22, "Counts from the blank are out of range"},
        {"1e999", 22, "Counts from the blank are out of range"},
        {"99999999", 22, "Counts from the blank are out of range"},
        {" 12", 23, "That was an invalid entry, try again"},
        {"-5", 23, "That was an invalid entry, try again"},
        {"+5", 23, "That was an invalid entry, try again"},
        {".5", 23, "That was an invalid entry, try again"},
        {"abc", 23, "That was an invalid entry, try again"},
        {"\x1b"
         "12",
         23, "That was an invalid entry, try again"},
    };
    for (const RejectedBlankCase& c : cases) {
        ScriptedConsole script;
        con_attach(&script);
        make_big_window();
        ds.blank_counts = -1.0;
        script.type(c.typed).type("\r");
        // The script ends after the refused entry, so the prompt is left waiting with its message
        // on the screen and its field empty.
        run([] { gt_blank_cpms(); });
        EXPECT_EQ(screen_text(c.column, 8, static_cast<int>(std::string(c.message).size())),
                  c.message)
            << c.typed;
        EXPECT_EQ(screen_text(27, 12, 27), "Enter counts from the blank") << c.typed;
        EXPECT_EQ(screen_text(36, 14, 9), std::string(9, ' ')) << c.typed;  // asked again
        EXPECT_EQ(ds.blank_counts, -1.0) << c.typed;

        ScriptedConsole again;
        con_attach(&again);
        // The same refusal again, now followed by a good entry: the prompt must go on to take 42
        // in the same call.
        again.type(c.typed).type("\r42\r");
        int result = -1;
        run([&] { result = gt_blank_cpms(); });
        EXPECT_EQ(result, 1) << c.typed;
        EXPECT_EQ(ds.blank_counts, 42.0) << c.typed;
    }
}

TEST_F(HeaderPromptTest, BlankPromptAndFieldPositions) {
    make_big_window();
    console.type("123456789");
    run([] { gt_blank_cpms(); });
    EXPECT_EQ(screen_text(26, 12, 29), " Enter counts from the blank ");
    expect_field(36, 14, 9);
    EXPECT_EQ(screen_text(36, 14, 9), "12345678 ");  // the ninth key is ignored
}

// The first message is two characters longer and covers columns 22 to 59; the second covers 23 to
// 58. Reading columns 21 to 60 shows whether the first and last letters of the longer one are
// gone.
TEST_F(HeaderPromptTest, ALaterMessageReplacesTheEarlierOneWhole) {
    make_big_window();
    console.type("70000\rx\r");
    run([] { gt_blank_cpms(); });
    EXPECT_EQ(screen_text(21, 8, 40), "  That was an invalid entry, try again  ");
    EXPECT_EQ(screen_background(21, 8), ds.background_color);
}

TEST_F(HeaderPromptTest, EmptyBlankCountsGiveUpAndKeepTheOldValue) {
    ds.blank_counts = 55.5;
    console.type("\r");
    int result = -1;
    run([&] { result = gt_blank_cpms(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ds.blank_counts, 55.5);

    // An empty line after rejected entries gives up too.
    ScriptedConsole script;
    con_attach(&script);
    script.type("x\r99999\r\r");
    result = -1;
    run([&] { result = gt_blank_cpms(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ds.blank_counts, 55.5);
}

TEST_F(HeaderPromptTest, FourthEntryAfterThreeRejectedOnesGivesUp) {
    ds.blank_counts = 55.5;
    // The fourth entry, 100, would be accepted on its own, but after three refusals it is not
    // stored and the prompt returns 0.
    console.type("x\r70000\r-1\r100\r");
    int result = -1;
    const RunResult run_result = run([&] { result = gt_blank_cpms(); });
    EXPECT_FALSE(run_result.waiting);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ds.blank_counts, 55.5);

    // The third entry is still examined.
    ScriptedConsole script;
    con_attach(&script);
    script.type("x\r70000\r100\r");
    result = -1;
    run([&] { result = gt_blank_cpms(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ds.blank_counts, 100.0);
}

// The result runs the other way from the header prompts: 0 means accepted, 1 means refused. stored
// is the number left in ds.basal_level, and a refused number is left there too, so a caller must
// go by the result and not by the field.
struct BasalCase {
    const char* typed;
    int samples;
    int result;
    int stored;
};

TEST_F(HeaderPromptTest, BasalLevelMustBeAnEntryOfTheList) {
    const BasalCase cases[] = {
        {"5", 5, 0, 5},     {"1", 5, 0, 1},       {"5x", 5, 0, 5},      {"005", 5, 0, 5},
        {"3\x1b", 5, 0, 3}, {"6", 5, 1, 6},       {"0", 5, 1, 0},       {"101", 5, 1, 101},
        {"999", 5, 1, 999}, {"100", 100, 0, 100}, {"101", 100, 1, 101}, {"1", 0, 1, 1},
        {"0x3", 5, 1, 0},
    };
    for (const BasalCase& c : cases) {
        // Without the reset, the 100 samples of an earlier case would still be there for the case
        // that needs an empty list.
        reset_data_set();
        fill_samples(c.samples);
        ScriptedConsole script;
        con_attach(&script);
        // The second Enter closes the dialog that a refused number opens; after an accepted one it
        // stays unread.
        script.type(c.typed).type("\r\r");
        int result = -1;
        run([&] { result = get_blevel(); });
        EXPECT_EQ(result, c.result) << c.typed << " with " << c.samples;
        EXPECT_EQ(ds.basal_level, c.stored) << c.typed << " with " << c.samples;
    }
}

TEST_F(HeaderPromptTest, BasalLevelQuestionIsEchoedAfterThePrompt) {
    fill_samples(5);
    console.type("4");
    run([] { get_blevel(); });
    EXPECT_EQ(screen_text(1, 2, 1), "╔");
    // The prompt's 35 characters fill columns 21 to 55 and a blank follows, which puts the answer
    // in column 57.
    EXPECT_EQ(screen_text(21, 13, 37), "Which entry number is basal level?: 4");
    EXPECT_EQ(screen_text_color(57, 13), kYellow);
    EXPECT_EQ(screen_background(57, 13), ds.background_color);
    EXPECT_EQ(con_state().cursor, CursorShape::kUnderline);
}

TEST_F(HeaderPromptTest, RefusedBasalLevelShowsTheDialogUntilEnter) {
    fill_samples(5);
    console.type("6\rxq");
    const RunResult waiting = run([] { get_blevel(); });
    ASSERT_TRUE(waiting.waiting);  // other keys do not end the dialog
    EXPECT_EQ(screen_text(31, 12, 21), "There is no entry # 6");
    EXPECT_EQ(screen_text(31, 15, 23), "Press ENTER to continue");
    EXPECT_EQ(screen_background(31, 12), kRed);
    EXPECT_EQ(screen_text(21, 9, 1), "╔");

    ScriptedConsole script;
    con_attach(&script);
    // The first Enter ends the answer, the second closes the dialog; then the call returns 1 and
    // the normal background is back.
    script.type("6\r\r");
    int result = -1;
    run([&] { result = get_blevel(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(con_state().background_color, ds.background_color);
}

TEST_F(HeaderPromptTest, AnswerNotBeginningWithADigitIsAskedAgainInPlace) {
    fill_samples(5);
    console.type("\r");  // an empty answer never ends the question
    RunResult result = run([] { get_blevel(); });
    ASSERT_TRUE(result.waiting);
    EXPECT_EQ(screen_text(28, 8, 23), "That was invalid entry.");
    EXPECT_EQ(con_where_x(), 56);
    EXPECT_EQ(con_where_y(), 13);

    ScriptedConsole script;
    con_attach(&script);
    // None of the first three answers begins with a digit, " 2" included. The fourth is still
    // taken, unlike at the blank prompt, which gives up after three refusals.
    script.type("ab\r-1\r 2\r3\r");
    int answer = -1;
    result = run([&] { answer = get_blevel(); });
    EXPECT_FALSE(result.waiting);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ds.basal_level, 3);
    EXPECT_EQ(screen_text(28, 8, 23), "That was invalid entry.");
    // An answer asked for again starts at column 56, directly after the colon, one column left of
    // a first answer. The earlier message stays above it.
    EXPECT_EQ(screen_text(20, 13, 38), " Which entry number is basal level?:3 ");
}

TEST_F(HeaderPromptTest, AnswerIsReadWithALimitOfThreeCharacters) {
    fill_samples(100);
    // The fourth character is dropped, so the answer is 100, an entry of the list; 1000 would have
    // been refused.
    console.type("1000\r");
    int result = -1;
    run([&] { result = get_blevel(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ds.basal_level, 100);
}

}  // namespace
