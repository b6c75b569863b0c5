// The results view: the sample table window around the table, the rows, and the one-row
// scrolling through lists of every length.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "reports/reports.h"
#include "shell/dataset.h"
#include "shell/text.h"
#include "support/data_sets.h"
#include "support/harness.h"

namespace {

// An 80-column screen row made of texts at their columns, blanks elsewhere.
std::string row_of(std::initializer_list<std::pair<int, std::string>> pieces) {
    // One string per screen cell, because a box-drawing character takes several bytes in UTF-8 but
    // a single column.
    std::vector<std::string> cells(80, " ");
    for (const auto& [column, text] : pieces) {
        // Columns count from 1 and cells from 0. A piece has to end by column 80, since x is not
        // checked against the end of the row.
        int x = column - 1;
        // i moves by bytes and x by cells: "║" is E2 95 91, so i grows by three while x grows by
        // one.
        for (std::size_t i = 0; i < text.size(); ++x) {
            // One cell per UTF-8 character.
            std::size_t length = 1;
            // Where char is signed, a lead byte such as 0xE2 would be negative and be taken for a
            // one-byte character.
            const auto lead = static_cast<unsigned char>(text[i]);
            // Tested from the highest range down, because a four-byte lead would also pass the
            // lower limits.
            if (lead >= 0xF0) {
                length = 4;
            } else if (lead >= 0xE0) {
                length = 3;
            } else if (lead >= 0xC0) {
                length = 2;
            }
            cells[x] = text.substr(i, length);
            i += length;
        }
    }
    std::string out;
    for (const std::string& cell : cells) {
        out += cell;
    }
    return out;
}

// Drives send_to_display with scripted keys and reads the screen it leaves. When the script runs
// out the view is still open and waiting, which show() requires; a test that wants the view to
// return scripts Escape and calls run() itself.
class ResultsViewTest : public VornTest {
  protected:
    // Entries 1 to n named "clone <i>", with counts 100 + i.
    static void make_list(int n) { fill_clone_list(n); }

    static void worked_example() { fill_worked_example(); }

    // Runs the view with the keys scripted so far; it is left waiting for the next key.
    void show() {
        const RunResult result = run(send_to_display);
        ASSERT_TRUE(result.waiting);
    }

    // A fresh screen and script, for each step of a scrolling walk.
    void show_after_keys(int downs, int ups) {
        // A new script drops keys and counts from the step before, so the view starts again from
        // the top of the list.
        console = ScriptedConsole{};
        con_attach(&console);
        // All the Downs come before the Ups, which lets a test see whether Downs past the end were
        // remembered.
        console.repeat_down(downs).repeat_up(ups);
        show();
    }

    // The entry number a table row shows, or 0 for an empty row.
    static int entry_on_row(int row) {
        // Four columns hold the sign and a number of up to three digits; atoi skips the blanks, so
        // "#  7" gives 7 and "#100" gives 100.
        const std::string number = screen_text(3, row, 4);  // "#  7"
        return number[0] == '#' ? std::atoi(number.c_str() + 1) : 0;
    }
};

TEST_F(ResultsViewTest, EmptyDataSetShowsOnlyTheDialog) {
    console.enter();
    const RunResult result = run(send_to_display);
    EXPECT_FALSE(result.waiting);
    EXPECT_EQ(screen_text(26, 11, 31), "What do you want me to display?");
    EXPECT_EQ(screen_text(27, 12, 28), "You didn't enter any numbers");
    EXPECT_EQ(screen_text(30, 15, 23), "Press ENTER to continue");
    EXPECT_EQ(screen_background(30, 15), kRed);
    EXPECT_EQ(ds.t_cor_factor, 0.0);  // nothing was calculated
    // No table headings either: the view was not drawn behind the dialog.
    EXPECT_EQ(screen_text(10, 3, 5), "     ");
    EXPECT_TRUE(in_standard_state());
}

TEST_F(ResultsViewTest, ShortListLayout) {
    worked_example();
    show();
    // The basal text starts in column 59 and is 20 characters long, so it ends in column 78.
    EXPECT_EQ(screen_row(1),
              row_of({{1, " Correction factor is"}, {23, "1.25"}, {59, "Basal level is basal"}}));
    EXPECT_EQ(screen_text(23, 1, 4), "1.25");
    EXPECT_EQ(screen_text_color(23, 1), kRed);
    EXPECT_EQ(screen_text_color(22, 1), kBlack);
    EXPECT_EQ(screen_text_color(74, 1), kRed);  // the basal name, ending in column 78
    EXPECT_EQ(screen_text_color(73, 1), kBlack);
    // The mask keeps the low three bits, as a text-mode background has no bright colours. Column
    // 80 shows that the bar reaches the edge of the screen.
    EXPECT_EQ(screen_background(80, 1), kWhite & 7);

    EXPECT_EQ(
        screen_row(2), "╔" + [] {
            // Built in a loop because std::string(78, c) repeats a single char, and this character
            // has three bytes.
            std::string s;
            for (int i = 0; i < 78; ++i)
                s += "═";
            return s;
        }() + "╗");
    EXPECT_EQ(screen_text(10, 3, 5), "CLONE");
    EXPECT_EQ(screen_text(28, 3, 7), "INITIAL");
    EXPECT_EQ(screen_text(39, 3, 6), "T-CORR");
    EXPECT_EQ(screen_text(49, 3, 6), "B-CORR");
    EXPECT_EQ(screen_text(70, 3, 6), "X-FOLD");
    EXPECT_EQ(screen_text(76, 3, 4), "    ");
    // screen_byte gives code page 437 values: 186 is ║, 0xCC ╠, 0xCD ═, 0xB9 ╣ and, further down,
    // 200 ╚.
    EXPECT_EQ(screen_byte(1, 3), 186);
    EXPECT_EQ(screen_byte(1, 4), 0xCC);
    EXPECT_EQ(screen_byte(2, 4), 0xCD);
    EXPECT_EQ(screen_byte(79, 4), 0xCD);
    EXPECT_EQ(screen_byte(80, 4), 0xB9);

    // The factor 1.25 turns 200 into 250 and the blank of 40 into 50, which leaves 200; being the
    // basal sample, its fold is 1.00.
    EXPECT_EQ(screen_row(5), row_of({{1, "║"},
                                     {3, "#  1"},
                                     {10, "basal"},
                                     {29, "200.00"},
                                     {39, "250.00"},
                                     {49, "200.00"},
                                     {72, "1.00"},
                                     {80, "║"}}));
    // 680 x 1.25 = 850, less 50 is 800, and 800 / 200 = 4.00.
    EXPECT_EQ(screen_row(6), row_of({{1, "║"},
                                     {3, "#  2"},
                                     {10, "induced"},
                                     {29, "680.00"},
                                     {39, "850.00"},
                                     {49, "800.00"},
                                     {72, "4.00"},
                                     {80, "║"}}));
    // 24 x 1.25 = 30 lies below the corrected blank of 50; the difference is shown as 0.00 and not
    // as -20.00, and so is the fold.
    EXPECT_EQ(screen_text(2, 7, 74),
              " #  3   low                 24.00     30.00      0.00                 0.00");
    EXPECT_EQ(screen_text(2, 8, 74),
              " #  4   half               120.00    150.00    100.00                 0.50");
    EXPECT_EQ(screen_text(25, 8, 10), "    120.00");
    EXPECT_EQ(screen_text(55, 8, 21), "                 0.50");
    // Four entries fill rows 5 to 8 of the table's 17 rows; the rest are blank inside an unbroken
    // frame.
    for (int row = 9; row <= 21; ++row) {
        EXPECT_EQ(screen_text(2, row, 78), std::string(78, ' ')) << "row " << row;
        EXPECT_EQ(screen_byte(80, row), 186) << "row " << row;
    }
    EXPECT_EQ(screen_text_color(10, 5), kYellow);
    EXPECT_EQ(screen_background(10, 5), ds.background_color);

    EXPECT_EQ(screen_byte(1, 22), 0xCC);
    EXPECT_EQ(screen_byte(80, 22), 0xB9);
    EXPECT_EQ(screen_row(23), row_of({{1, "║"},
                                      {6, "CELL LINE:"},
                                      {17, "HeLa"},
                                      {30, "TARGET:"},
                                      {38, "CMV-CAT"},
                                      {50, "COUNTS FROM BLANK:"},
                                      {69, "40.00"},
                                      {80, "║"}}));
    EXPECT_EQ(screen_byte(1, 24), 200);
    EXPECT_EQ(screen_row(25), row_of({{2, "ESC"},
                                      {6, "to return"},
                                      {52, "↑"},
                                      {54, "and"},
                                      {58, "↓"},
                                      {60, "to move up and down"}}));
    EXPECT_EQ(screen_text_color(2, 25), kRed);
    EXPECT_EQ(screen_text_color(52, 25), kRed);
    EXPECT_EQ(screen_text_color(58, 25), kRed);
    EXPECT_EQ(screen_text_color(6, 25), kBlack);
    EXPECT_EQ(screen_background(80, 25), kWhite & 7);
}

TEST_F(ResultsViewTest, EscapeReturnsWithTheWholeScreenAsWindow) {
    worked_example();
    // Four entries fit the window, so Down and Up move nothing, and x is passed over; Escape ends
    // the view.
    console.down().up().key('x').escape();
    const RunResult result = run(send_to_display);
    EXPECT_FALSE(result.waiting);
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(entry_on_row(5), 1);
    EXPECT_EQ(ds.saved_yes, 1);
}

TEST_F(ResultsViewTest, FullWindowOfSeventeenDoesNotScroll) {
    // Rows 5 to 21 hold exactly 17 entries, the longest list with nothing to scroll to.
    make_list(17);
    for (const auto& [downs, ups] : {std::pair{0, 0}, {1, 0}, {0, 1}, {3, 2}}) {
        show_after_keys(downs, ups);
        EXPECT_EQ(entry_on_row(5), 1) << downs << " downs, " << ups << " ups";
        EXPECT_EQ(entry_on_row(21), 17) << downs << " downs, " << ups << " ups";
    }
}

// The keys pressed on a list of the given length, and the entries then expected on rows 5 and 21.
// A bottom of 0 means that row 21 is empty because the list is too short to reach it.
struct ScrollCase {
    int entries;
    int downs;
    int ups;
    int top;
    int bottom;
};

TEST_F(ResultsViewTest, ScrollsOneRowAtATime) {
    // The top entry goes no further than entries - 16, which is 84 for 100. Downs beyond that are
    // dropped and not saved up: after 90 Downs the top is 84, and a single Up gives 83. In the
    // same way, Ups at the first entry have no effect.
    const ScrollCase cases[] = {
        {3, 1, 0, 1, 0},       {18, 0, 0, 1, 17},     {18, 1, 0, 2, 18},    {18, 5, 0, 2, 18},
        {18, 0, 1, 1, 17},     {18, 1, 1, 1, 17},     {18, 4, 4, 1, 17},    {100, 1, 0, 2, 18},
        {100, 83, 0, 84, 100}, {100, 84, 0, 84, 100}, {100, 90, 1, 83, 99}, {100, 83, 83, 1, 17},
        {100, 10, 4, 7, 23},   {100, 0, 5, 1, 17},
    };
    for (const ScrollCase& c : cases) {
        reset_data_set();
        make_list(c.entries);
        show_after_keys(c.downs, c.ups);
        const std::string what = std::to_string(c.entries) + " entries, " +
                                 std::to_string(c.downs) + " downs, " + std::to_string(c.ups) +
                                 " ups";
        EXPECT_EQ(entry_on_row(5), c.top) << what;
        EXPECT_EQ(entry_on_row(21), c.bottom) << what;
        // Every row in between holds the next entry: no row was skipped or written twice.
        for (int row = 6; row <= 21 && c.bottom != 0; ++row) {
            // Row 5 holds c.top, so row 6 must hold c.top + 1, and so on down.
            EXPECT_EQ(entry_on_row(row), c.top + row - 5) << what << ", row " << row;
        }
    }
}

TEST_F(ResultsViewTest, ScrolledInRowsShowTheirValues) {
    make_list(100);
    // The blank becomes 80 x 1.25 = 100. Clone 100 is then 250 - 100 = 150, and clone 1, the basal
    // sample, 26.25; 150 / 26.25 = 5.71.
    ds.blank_counts = 80.0;
    // 83 Downs are just enough to bring entry 100 into the bottom row, so this reads a row written
    // by scrolling down.
    show_after_keys(83, 0);
    EXPECT_EQ(screen_text(2, 21, 74),
              " #100   clone 100          200.00    250.00    150.00                 5.71");
    // Seven of the 90 Downs are dropped at the end, so 83 Ups reach entry 1 again; its row was
    // written by scrolling up.
    show_after_keys(90, 83);
    EXPECT_EQ(screen_text(2, 5, 74),
              " #  1   clone 1            101.00    126.25     26.25                 1.00");
    EXPECT_EQ(screen_byte(80, 21), 186);
}

TEST_F(ResultsViewTest, ZeroInTheMiddleEndsTheTable) {
    make_list(40);
    // Entries 21 to 40 still have counts, but the list now ends at 19. Ten Downs therefore stop
    // with entry 3 on top, as 3 + 16 = 19.
    ds.init_counts[20] = 0.0;
    show_after_keys(0, 0);
    EXPECT_EQ(entry_on_row(21), 17);
    show_after_keys(10, 0);
    EXPECT_EQ(entry_on_row(5), 3);
    EXPECT_EQ(entry_on_row(21), 19);
}

TEST_F(ResultsViewTest, BasalNameStandsBeforeColumn79) {
    // A basal level and the name it should lead to, empty where the level points at no entry of
    // the three-sample list.
    struct Case {
        int basal_level;
        const char* name;  // what the top line shows after "Basal level is "
    };
    const Case cases[] = {
        {2, "a name of 15 ch"},
        {1, "x"},
        {0, ""},
        {5, ""},  // no entry of the list: the old name there is not shown
        {102, ""},
        {-4, ""},
        {5000, ""},
    };
    for (const Case& c : cases) {
        reset_data_set();
        make_list(3);
        std::snprintf(ds.sample_name[1], sizeof ds.sample_name[1], "x");
        std::snprintf(ds.sample_name[2], sizeof ds.sample_name[2], "a name of 15 ch");
        std::snprintf(ds.sample_name[5], sizeof ds.sample_name[5], "old name");
        ds.basal_level = c.basal_level;
        show_after_keys(0, 0);
        const std::string expected = "Basal level is " + std::string(c.name);
        // The text ends in column 78 whatever its length: with the name x it has 16 characters and
        // starts in column 63.
        const int start = 79 - static_cast<int>(expected.size());
        // Reads two columns more, to see that columns 79 and 80 stay blank.
        EXPECT_EQ(screen_text(start, 1, static_cast<int>(expected.size()) + 2), expected + "  ")
            << "basal " << c.basal_level;
        // A blank just before the text shows that nothing longer stands there.
        EXPECT_EQ(screen_text(start - 1, 1, 1), " ") << "basal " << c.basal_level;
    }
}

TEST_F(ResultsViewTest, WideValuesKeepTheirRowOnOneLine) {
    // 999 / 9 makes the factor 111, so 219999 becomes 24419889.00. Both corrected columns are two
    // characters wider than usual, which moves the end of the fold from column 75 to 79, the last
    // one inside the frame.
    ds.t_added = 999.0;
    ds.t_removed = 9.0;
    ds.init_counts[1] = 219999.0;  // corrected to 24419889.00: two columns wider
    ds.init_counts[2] = 1.0e13;    // a hand-edited file: far too wide for the window
    ds.basal_level = 1;
    std::snprintf(ds.sample_name[1], sizeof ds.sample_name[1], "wide 1");
    std::snprintf(ds.sample_name[2], sizeof ds.sample_name[2], "wide 2");
    show_after_keys(0, 0);
    // 78 characters: the whole row fits the table window exactly.
    EXPECT_EQ(screen_row(5), row_of({{1, "║"},
                                     {3, "#  1"},
                                     {10, "wide 1"},
                                     {26, "219999.00"},
                                     {36, "24419889.00"},
                                     {48, "24419889.00"},
                                     {76, "1.00"},
                                     {80, "║"}}));
    // Too long: shown up to the last whole value that fits, the frame untouched.
    EXPECT_EQ(screen_row(6), row_of({{1, "║"},
                                     {3, "#  2"},
                                     {10, "wide 2"},
                                     {26, "10000000000000.00"},
                                     {44, "1110000000000000.00"},
                                     {80, "║"}}));
    // The overlong row above did not wrap into the next table row.
    EXPECT_EQ(screen_text(2, 7, 78), std::string(78, ' '));

    // One column wider in each count: shown in full.
    reset_data_set();
    // The reset brings back the factor 1.25, giving 1543208.75. Three values, each one column too
    // wide, move the end of the fold from column 75 to 78.
    ds.init_counts[1] = 1234567.0;
    ds.basal_level = 1;
    show_after_keys(0, 0);
    EXPECT_EQ(screen_row(5), row_of({{1, "║"},
                                     {3, "#  1"},
                                     {26, "1234567.00"},
                                     {37, "1543208.75"},
                                     {48, "1543208.75"},
                                     {75, "1.00"},
                                     {80, "║"}}));
}

// A value that the window's edge would cut is left out whole: its first digits alone would
// read as a number a thousand times smaller.
TEST_F(ResultsViewTest, ValueAtTheEdgeIsNeverShownInPart) {
    ds.t_added = 999.0;
    ds.t_removed = 9.0;
    ds.init_counts[1] = 9.0e14;  // corrected to 99900000000000000.00
    ds.basal_level = 1;
    std::snprintf(ds.sample_name[1], sizeof ds.sample_name[1], "huge");
    show_after_keys(0, 0);
    // The background-corrected value would start in column 66 and need 20 columns, up to 85, while
    // the window ends at 79. It is dropped whole, and the fold after it is not shown either.
    EXPECT_EQ(screen_row(5), row_of({{1, "║"},
                                     {3, "#  1"},
                                     {10, "huge"},
                                     {26, "900000000000000.00"},
                                     {45, "99900000000000000.00"},
                                     {80, "║"}}));
}

TEST_F(ResultsViewTest, WideRowsScrollLikeAnyOther) {
    make_list(100);
    for (int i = 1; i <= 100; ++i) {
        // Counts this large take 16 characters in each of three columns and leave no room for the
        // fold, so each row is one that has to be shortened.
        ds.init_counts[i] = 1.0e12 + i;
    }
    for (const auto& [downs, ups, top] : {std::tuple{1, 0, 2}, {83, 0, 84}, {83, 2, 82}}) {
        show_after_keys(downs, ups);
        EXPECT_EQ(entry_on_row(5), top) << downs << " downs, " << ups << " ups";
        EXPECT_EQ(entry_on_row(21), top + 16) << downs << " downs, " << ups << " ups";
        // A row that ran over the edge would damage the frame at its right side or the line below
        // the table, so both are read after scrolling.
        EXPECT_EQ(screen_byte(80, 21), 186);
        EXPECT_EQ(screen_byte(1, 22), 0xCC);
    }
}

TEST_F(ResultsViewTest, ChangeMenuTopLineForTheReview) {
    worked_example();
    // Called directly and not through run(), as it draws the window and returns without waiting
    // for a key.
    display_window(1);
    EXPECT_EQ(screen_row(1),
              " CHANGE:   1)Cell line  2)Target  3)Sample name  4)Sample CPM  5)Background CPM ");
    // The columns of the digits 1 to 5. The digit alone is red; the parenthesis after it is black
    // again.
    for (const int column : {12, 25, 35, 50, 64}) {
        EXPECT_EQ(screen_text_color(column, 1), kRed) << column;
        EXPECT_EQ(screen_text_color(column + 1, 1), kBlack) << column;
    }
    EXPECT_EQ(screen_text(17, 23, 4), "HeLa");
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(screen_text(2, 3, 78), std::string(78, ' '));  // no headings in the review
}

}  // namespace
