// The initial counts review: its rows, its window and the one-row scrolling.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calc/calc.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"
#include "support/harness.h"

namespace {

// A test fills ds directly through make_list, runs the review with scripted keys, then reads the
// entries back from the screen. Entry numbers, not names, tell the tests how far the list has
// scrolled.
class ReviewTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        restore_screen();  // as the main menu leaves the console
    }

    // Entries 1 to n named "clone <i>", with counts 100 + i.
    static void make_list(int n) {
        for (int i = 1; i <= n; ++i) {
            std::string name = "clone ";
            name += std::to_string(i);
            copy_field(ds.sample_name[i], name.c_str());
            // Each count is distinct and above zero. It must not be zero, because the first zero
            // count ends the list the review shows.
            ds.init_counts[i] = 100.0 + i;
        }
        std::snprintf(ds.cell_line, sizeof ds.cell_line, "HeLa");
        std::snprintf(ds.cat_target, sizeof ds.cat_target, "CMV-CAT");
        ds.blank_counts = 40.0;
        ds.basal_level = 1;
    }

    // The review as main-menu key 3 runs it, with a fresh screen and these keys.
    RunResult review_after_keys(int downs, int ups) {
        // Replacing the console drops the keys and state of an earlier run, so a test can call
        // this repeatedly in a loop.
        console = ScriptedConsole{};
        con_attach(&console);
        restore_screen();
        console.repeat_down(downs).repeat_up(ups);
        return run([] {
            // display_initial returns 1 when it wants to be called again and 0 when the review is
            // over. The script holds no ESC, so the run stops waiting for a key, and callers
            // assert that waiting is true before reading the screen.
            while (display_initial() == 1) {
            }
        });
    }

    // Returns the entry number shown on a screen row, or 0 when the row holds no entry. For "#  7"
    // atoi skips the blanks after the '#' and gives 7.
    static int entry_on_row(int row) {
        const std::string number = screen_text(24, row, 4);  // "#  7"
        return number[0] == '#' ? std::atoi(number.c_str() + 1) : 0;
    }
};

TEST_F(ReviewTest, EmptyDataSetShowsOnlyTheDialogAndReturnsZero) {
    console.enter();
    // Starting at -1 shows that the 0 checked below really came from display_initial.
    int returned = -1;
    const RunResult result = run([&] { returned = display_initial(); });
    EXPECT_FALSE(result.waiting);
    EXPECT_EQ(returned, 0);
    EXPECT_EQ(screen_text(26, 11, 31), "What do you want me to display?");
    EXPECT_EQ(screen_text(27, 12, 28), "You didn't enter any numbers");
    EXPECT_EQ(screen_text(30, 15, 23), "Press ENTER to continue");
    EXPECT_EQ(screen_text(1, 1, 8), "        ");  // no review behind it
    EXPECT_TRUE(in_standard_state());
}

TEST_F(ReviewTest, RowsAndWindow) {
    make_list(3);
    // Exactly 15 characters, the full width of the name column: the name fills columns 33 to 47
    // and the count follows at once in columns 48 to 57.
    std::snprintf(ds.sample_name[2], sizeof ds.sample_name[2], "fifteen chars!!");
    ds.init_counts[3] = 219999.99;
    ASSERT_TRUE(review_after_keys(0, 0).waiting);
    EXPECT_EQ(screen_row(1),
              " CHANGE:   1)Cell line  2)Target  3)Sample name  4)Sample CPM  5)Background CPM ");
    EXPECT_EQ(screen_text_color(12, 1), kRed);
    EXPECT_EQ(screen_text(2, 3, 56), std::string(22, ' ') + "#  1     clone 1            101.00");
    EXPECT_EQ(screen_text(24, 4, 34), "#  2     fifteen chars!!    102.00");
    EXPECT_EQ(screen_text(48, 5, 10), " 219999.99");
    EXPECT_EQ(screen_text(33, 4, 15), "fifteen chars!!");
    EXPECT_EQ(screen_text(58, 3, 22), std::string(22, ' '));
    EXPECT_EQ(screen_text(2, 6, 78), std::string(78, ' '));
    EXPECT_EQ(screen_text_color(33, 3), kYellow);
    EXPECT_EQ(screen_byte(1, 3), 186);  // no headings and no separator under row 2
    EXPECT_EQ(screen_byte(1, 22), 0xCC);
    EXPECT_EQ(screen_text(6, 23, 15), "CELL LINE: HeLa");
    EXPECT_EQ(screen_text(30, 23, 15), "TARGET: CMV-CAT");
    EXPECT_EQ(screen_text(50, 23, 24), "COUNTS FROM BLANK: 40.00");
    EXPECT_EQ(screen_text(2, 25, 13), "ESC to return");
}

TEST_F(ReviewTest, EscapeReturnsZeroWithTheWholeScreenAsWindow) {
    make_list(25);
    // One down moves the top entry from 1 to 2. The keys 'x' and '6' are outside the choices 1 to
    // 5 and must neither scroll nor end the review.
    console.down().key('x').key('6').escape();
    int returned = -1;
    const RunResult result = run([&] { returned = display_initial(); });
    EXPECT_FALSE(result.waiting);
    EXPECT_EQ(returned, 0);
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(entry_on_row(3), 2);
    // Looking at the counts must not mark the data as unsaved.
    EXPECT_EQ(ds.saved_yes, 1);
}

struct ScrollCase {
    int entries;
    int downs;
    int ups;
    int top;
    // 0 means that the list is too short to reach this row.
    int bottom;  // the entry on the window's last row, row 21
};

TEST_F(ReviewTest, ScrollsOneRowAtATime) {
    // The window has 19 rows, so the top entry stops at entries - 18, or at 1 for shorter lists.
    // With 100 entries, 85 downs stop at 82; the three surplus keys are not remembered, so one up
    // gives 81 at the top and 99 at the bottom.
    const ScrollCase cases[] = {
        {5, 2, 0, 1, 0},       {19, 0, 0, 1, 19},     {19, 3, 0, 1, 19},    {19, 0, 2, 1, 19},
        {20, 1, 0, 2, 20},     {20, 4, 0, 2, 20},     {20, 1, 1, 1, 19},    {20, 3, 3, 1, 19},
        {100, 81, 0, 82, 100}, {100, 82, 0, 82, 100}, {100, 85, 1, 81, 99}, {100, 81, 81, 1, 19},
        {100, 30, 10, 21, 39}, {100, 0, 1, 1, 19},
    };
    for (const ScrollCase& c : cases) {
        reset_data_set();
        make_list(c.entries);
        ASSERT_TRUE(review_after_keys(c.downs, c.ups).waiting);
        const std::string what = std::to_string(c.entries) + " entries, " +
                                 std::to_string(c.downs) + " downs, " + std::to_string(c.ups) +
                                 " ups";
        EXPECT_EQ(entry_on_row(3), c.top) << what;
        EXPECT_EQ(entry_on_row(21), c.bottom) << what;
        // The condition on bottom skips this check for the five-entry list, whose lower rows are
        // empty.
        for (int row = 4; row <= 21 && c.bottom != 0; ++row) {
            EXPECT_EQ(entry_on_row(row), c.top + row - 3) << what << ", row " << row;
        }
        EXPECT_EQ(screen_byte(1, 22), 0xCC) << what;
    }
}

TEST_F(ReviewTest, ZeroInTheMiddleEndsTheReview) {
    make_list(50);
    // Entries 26 to 50 keep their counts but can't be reached. The list is 24 long, so ten downs
    // stop at top entry 24 - 18 = 6.
    ds.init_counts[25] = 0.0;
    ASSERT_TRUE(review_after_keys(10, 0).waiting);
    EXPECT_EQ(entry_on_row(3), 6);
    EXPECT_EQ(entry_on_row(21), 24);
}

TEST_F(ReviewTest, ShowsTheCountsAsEnteredNotTheCorrectedOnes) {
    make_list(2);
    // A value unlike the entered 101 shows which array the review prints. It must also survive,
    // since the review does not recalculate.
    ds.tcor_counts[1] = 5.0;
    ASSERT_TRUE(review_after_keys(0, 0).waiting);
    EXPECT_EQ(screen_text(48, 3, 10), "    101.00");
    EXPECT_EQ(ds.t_cor_factor, 0.0);
    EXPECT_EQ(ds.tcor_counts[1], 5.0);
}

TEST_F(ReviewTest, CorrectedCountsReachTheResultsThroughTheMenu) {
    make_list(3);
    // Starts as saved, so the 0 at the end can only come from the change made in the review.
    ds.saved_yes = 1;
    // Key 3 reviews, key 4 there changes entry 2 to 500, ESC goes back to the menu, and
    // key 4 of the menu shows the results of the corrected data set.
    console.key('3').key('4').type("2\r500\r").escape().key('4');
    const RunResult result = run_program();
    ASSERT_TRUE(result.waiting);
    EXPECT_EQ(screen_text(3, 6, 4), "#  2");
    EXPECT_EQ(screen_text(25, 6, 30), "    500.00    625.00    575.00");
    EXPECT_EQ(ds.saved_yes, 0);
}

}  // namespace
