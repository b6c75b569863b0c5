// Whole sessions with the real program in an 80 x 25 pseudo-terminal: a data set typed in and
// saved, a results file loaded and a colour changed, counts corrected in the review, and a
// protocol made and used. Each step waits for the screen the user would wait for, then types.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "e2e/vorn_files.h"
#include "e2e/vterm_harness.h"

namespace {

int cell_count(const std::string& utf8) {
    int count = 0;
    for (const char c : utf8) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// A DOS text file: every line ends with CR LF.
std::string defaults_file(int background_color) {
    char colour_line[64];
    std::snprintf(colour_line, sizeof colour_line, "#%d    \t\t\t/Background color/",
                  background_color);
    return dos_lines({"/defaults.vrn/", "", "/DO NOT EDIT OR MODIFY THIS FILE/",
                      "/TO CHANGE DEFAULTS USE CHANGE DEFAULTS OPTION FROM FROM THE MAIN MENU/", "",
                      "BEGINHERE", "#500  \t\t\t/Toluene added/", "#400  \t\t\t/Toluene removed/",
                      colour_line, "ENDHERE", ""}) +
           "/DO NOT EDIT OR MODIFY THIS FILE/   ";
}

// One row of the results table as the user reads it from column 2: number, name, INITIAL,
// T-CORR, B-CORR and X-FOLD, with the values worked out by hand.
std::string result_row(int entry, const char* name, double initial, double tcorr, double bcorr,
                       double xfold) {
    char row[128];
    std::snprintf(row, sizeof row, " #%3d   %-15s %9.2f %9.2f %9.2f %20.2f", entry, name, initial,
                  tcorr, bcorr, xfold);
    return row;
}

constexpr int kRunFiles = 23;
constexpr int kListRows = 21;

// run01.vrf, RUN02.VRF, run03.vrf ...: sorted ignoring case, they stay in number order.
std::string run_file_name(int entry) {
    char name[16];
    std::snprintf(name, sizeof name, entry % 2 == 0 ? "RUN%02d.VRF" : "run%02d.vrf", entry);
    return name;
}

// One row of the initial counts review from column 2: number, name and counts as typed.
std::string review_row(int entry, const char* name, double counts) {
    char row[128];
    std::snprintf(row, sizeof row, "                      #%3d     %-15s %9.2f", entry, name,
                  counts);
    return row;
}

class ScenarioEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(directory.path().empty()); }

    std::string path_of(const std::string& name) const { return directory.path() + "/" + name; }

    void write_file(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path_of(name), std::ios::binary);
        out << bytes;
    }

    std::string read_file(const std::string& name) const {
        std::ifstream in(path_of(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::set<std::string> directory_names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    ::testing::AssertionResult shown(int column, int row, const std::string& text,
                                     int timeout_ms = VtermSession::kDefaultTimeoutMs) {
        if (term.wait_for_text(column, row, text, timeout_ms)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "\"" << text << "\" not at " << column << "," << row << "\n"
               << term.screen_dump();
    }

    // The menu with nothing over it: its fourth item lies under where every dialog box
    // stands, so a box still being shown does not pass for the menu.
    ::testing::AssertionResult at_menu(int timeout_ms = VtermSession::kDefaultTimeoutMs) {
        const bool ok = term.wait_for(
            [&] {
                return term.text_at(35, 4, 13) == "[ MAIN MENU ]" &&
                       term.text_at(25, 12, 25) == "4) Send output to display" &&
                       term.text_at(21, 9, 1) == " ";
            },
            timeout_ms);
        if (ok) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no main menu\n" << term.screen_dump();
    }

    // Waits for a prompt, then types the answer and ENTER.
    ::testing::AssertionResult answer(int column, int row, const std::string& prompt,
                                      const std::string& typed) {
        ::testing::AssertionResult prompt_shown = shown(column, row, prompt);
        if (prompt_shown) {
            term.send_text(typed);
            term.send_key(TermKey::kEnter);
        }
        return prompt_shown;
    }

    // The cursor shown, at (column, row) of the screen.
    ::testing::AssertionResult cursor_at(int column, int row) {
        if (term.cursor_visible() && term.cursor_column() == column && term.cursor_row() == row) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "the cursor is " << (term.cursor_visible() ? "shown" : "hidden") << " at "
               << term.cursor_column() << "," << term.cursor_row() << ", not shown at " << column
               << "," << row << "\n"
               << term.screen_dump();
    }

    // Waits for a prompt whose line is read from (field_column, field_row): the cursor
    // stands there, and moves on a cell with each character typed; then ENTER.
    ::testing::AssertionResult answer_in(int column, int row, const std::string& prompt,
                                         int field_column, int field_row,
                                         const std::string& typed) {
        ::testing::AssertionResult ok = shown(column, row, prompt);
        ok = ok ? cursor_at(field_column, field_row) : ok;
        if (ok) {
            term.send_text(typed);
            const int end_column = field_column + cell_count(typed);
            term.wait_for([&] { return term.cursor_column() == end_column; });
            ok = cursor_at(end_column, field_row);
        }
        if (ok) {
            term.send_key(TermKey::kEnter);
        }
        return ok;
    }

    ::testing::AssertionResult start_at_menu() {
        if (!term.start(VORN_BINARY, {}, directory.path())) {
            return ::testing::AssertionFailure() << "no pseudo-terminal";
        }
        return at_menu(kMenuTimeoutMs);
    }

    struct TypedSample {
        std::string name;
        std::string counts;
    };

    // Main-menu key 1: the header, the samples and the basal level typed as given.
    ::testing::AssertionResult type_assay(const std::string& cell_line, const std::string& target,
                                          const std::string& blank,
                                          const std::vector<TypedSample>& samples,
                                          const std::string& basal_level) {
        term.send_text("1");
        ::testing::AssertionResult ok = answer_in(33, 12, "Enter cell line ", 35, 14, cell_line);
        ok = ok ? answer_in(32, 12, "Enter target name ", 35, 14, target) : ok;
        ok = ok ? answer_in(27, 12, "Enter counts from the blank", 36, 14, blank) : ok;
        const int count = static_cast<int>(samples.size());
        for (int k = 0; k <= count && ok; ++k) {
            const std::string number = std::to_string(k + 1);
            const std::string name = k < count ? samples[k].name : "";
            ok = answer_in(24, 9, "Enter designation for sample # " + number, 32, 13, name);
            if (ok && k < count) {
                // The counts prompt stands centred on the screen.
                const std::string prompt = "Enter counts for " + name;
                const int column = (80 - static_cast<int>(prompt.size())) / 2;
                ok = answer_in(column, 16, prompt, 35, 18, samples[k].counts);
            }
        }
        // No field: the answer is echoed right after the prompt.
        ok = ok ? answer_in(21, 13, "Which entry number is basal level?: ", 57, 13, basal_level)
                : ok;
        return ok ? at_menu() : ok;
    }

    // The worked example of the fold calculation, but for one count: blank 40, samples ctrl
    // 200, TPA 680, FSK `fsk_counts` and dex 120, ctrl the basal level.
    ::testing::AssertionResult type_worked_example(const std::string& fsk_counts) {
        return type_assay("HeLa", "pCAT3", "40",
                          {{"ctrl", "200"}, {"TPA", "680"}, {"FSK", fsk_counts}, {"dex", "120"}},
                          "1");
    }

    ::testing::AssertionResult exits_with_status_0() {
        const int status = term.wait_exit(3000);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "wait status " << status << " (-1: still running)\n"
                                             << term.screen_dump();
    }

    // The chooser's list pane (columns 5 to 20 of rows 3 to 23) showing the files from
    // `first_entry` on, with the name on pane row `highlighted_row` highlighted.
    void expect_list(int first_entry, int highlighted_row) {
        for (int row = 1; row <= kListRows; ++row) {
            const std::string name = run_file_name(first_entry + row - 1);
            expect_text(5, row + 2, std::string(13 - name.size(), ' ') + name + "   ");
            if (row == highlighted_row) {
                expect_colors(10, row + 2, kBlack, kWhiteBackground);
            } else {
                expect_colors(10, row + 2, kYellow, kBlue);
            }
        }
    }

    // Every row of the screen as text, and the colours of its cells, one string a row.
    std::vector<std::string> snapshot() const {
        std::vector<std::string> rows;
        for (int row = 1; row <= 25; ++row) {
            std::string line = term.row_text(row) + " |";
            for (int column = 1; column <= 80; ++column) {
                line += ' ';
                line += std::to_string(term.fg_at(column, row));
                line += '/';
                line += std::to_string(term.bg_at(column, row));
            }
            rows.push_back(line);
        }
        return rows;
    }

    // The text at (column, row), one cell per character.
    void expect_text(int column, int row, const std::string& text) {
        EXPECT_EQ(term.text_at(column, row, cell_count(text)), text)
            << "at " << column << "," << row;
    }

    void expect_colors(int column, int row, int fg, int bg) {
        EXPECT_EQ(term.fg_at(column, row), fg) << "at " << column << "," << row;
        EXPECT_EQ(term.bg_at(column, row), bg) << "at " << column << "," << row;
    }

    TempDirectory directory;
    VtermSession term;
};

TEST_F(ScenarioEndToEnd, TypedDataSetSavedByKey6ThenEscapeEndsWithoutAQuestion) {
    ASSERT_TRUE(start_at_menu());
    term.send_text("1");
    ASSERT_TRUE(answer_in(33, 12, "Enter cell line ", 35, 14, "HeLa"));
    ASSERT_TRUE(answer_in(32, 12, "Enter target name ", 35, 14, "pCAT3"));
    ASSERT_TRUE(answer_in(27, 12, "Enter counts from the blank", 36, 14, "12.5"));
    ASSERT_TRUE(shown(24, 9, "Enter designation for sample # 1"));
    expect_text(29, 11, "or press ENTER if done");
    ASSERT_TRUE(answer(24, 9, "Enter designation for sample # 1", "ctrl"));
    ASSERT_TRUE(answer(29, 16, "Enter counts for ctrl", "200"));
    ASSERT_TRUE(answer(24, 9, "Enter designation for sample # 2", "TPA"));
    // Only the leading number counts: the rest of the line is ignored.
    ASSERT_TRUE(answer(30, 16, "Enter counts for TPA", "1e3 cpm"));
    ASSERT_TRUE(answer(24, 9, "Enter designation for sample # 3", "FSK"));
    ASSERT_TRUE(answer(30, 16, "Enter counts for FSK", "120.25"));
    ASSERT_TRUE(answer(24, 9, "Enter designation for sample # 4", ""));
    ASSERT_TRUE(answer(21, 13, "Which entry number is basal level?: ", "2"));
    ASSERT_TRUE(at_menu());

    term.send_text("6");
    ASSERT_TRUE(shown(33, 11, "Enter file name"));
    expect_colors(33, 11, kWhite, kRed);
    EXPECT_TRUE(cursor_at(37, 13));
    // Backspace and the Left key each take back the last character typed.
    term.send_text("exq");
    term.send_key(TermKey::kBackspace);
    ASSERT_TRUE(term.wait_for([&] { return term.text_at(39, 13, 1) == " "; }));
    EXPECT_TRUE(cursor_at(39, 13));
    term.send_text("pz");
    term.send_key(TermKey::kLeft);
    term.send_text("1.dat");
    ASSERT_TRUE(shown(37, 13, "exp1.dat"));
    expect_colors(37, 13, kBlack, kWhiteBackground);
    EXPECT_TRUE(cursor_at(45, 13));
    term.send_key(TermKey::kEnter);
    ASSERT_TRUE(at_menu());

    // The extension replaces everything from the first point; nothing else is left behind.
    EXPECT_EQ(directory_names(), (std::set<std::string>{"defaults.vrn", "exp1.vrf"}));
    EXPECT_EQ(read_file("exp1.vrf"), dos_lines({"exp1.vrf",
                                                "",
                                                "//DO NOT EDIT THIS FILE!!!",
                                                "",
                                                "BEGINHERECELLLINE",
                                                "HeLa",
                                                "",
                                                "BEGINHERETARGET",
                                                "pCAT3",
                                                "",
                                                "BEGINHEREBLANK",
                                                "12.500000",
                                                "",
                                                "BEGINHEREBASALLEVEL",
                                                "2",
                                                "",
                                                "BEGINHERESAMPLES",
                                                "ctrl",
                                                "200.000000",
                                                "TPA",
                                                "1000.000000",
                                                "FSK",
                                                "120.250000",
                                                "ENDHERE"}));
    EXPECT_EQ(read_file("defaults.vrn"), defaults_file(kBlue));

    term.send_key(TermKey::kEscape);
    EXPECT_TRUE(exits_with_status_0());
}

// Names with blanks and counts too small for six decimals: what was typed and saved comes
// back whole when VORN is started again and loads the file.
TEST_F(ScenarioEndToEnd, SavedAssayComesBackWholeAfterARestart) {
    ASSERT_TRUE(start_at_menu());
    ASSERT_TRUE(type_assay("HeLa S3", "pCAT3", "40",
                           {{"dex 1nM", "500"}, {"tiny", "0.0000004"}, {"dex 10nM", "700"}}, "1"));
    term.send_text("6");
    ASSERT_TRUE(answer(33, 11, "Enter file name", "dex"));
    ASSERT_TRUE(at_menu());
    term.send_key(TermKey::kEscape);
    ASSERT_TRUE(exits_with_status_0());
    // Counts that six decimals would write as 0.000000 are kept as the unusable-counts 0.33.
    EXPECT_EQ(read_file("dex.vrf"), results_file("dex.vrf", "HeLa S3", "pCAT3", "40.000000", "1",
                                                 {"dex 1nM", "500.000000", "tiny", "0.330000",
                                                  "dex 10nM", "700.000000"}));

    ASSERT_TRUE(start_at_menu());
    term.send_text("2");
    ASSERT_TRUE(shown(33, 10, "1)  Load file"));
    term.send_text("1");
    ASSERT_TRUE(shown(2, 1, "ENTER to open"));
    term.send_key(TermKey::kEnter);
    ASSERT_TRUE(at_menu());
    term.send_text("3");
    ASSERT_TRUE(shown(1, 1, " CHANGE:   1)Cell line"));
    expect_text(2, 3, review_row(1, "dex 1nM", 500.00));
    expect_text(2, 4, review_row(2, "tiny", 0.33));
    expect_text(2, 5, review_row(3, "dex 10nM", 700.00));
    expect_text(17, 23, "HeLa S3");
    term.send_key(TermKey::kEscape);
    ASSERT_TRUE(at_menu());
    term.send_key(TermKey::kEscape);
    EXPECT_TRUE(exits_with_status_0());
}

TEST_F(ScenarioEndToEnd, ResultsFileChosenWithTheArrowsLoadsAndKey7ChangesTheBackground) {
    // More files than the list pane's 21 rows, half of them with upper-case names.
    for (int entry = 1; entry <= kRunFiles; ++entry) {
        const std::string name = run_file_name(entry);
        write_file(name, entry == 2 ? results_file(name, "CV-1", "pSV2CAT", "35.500000", "2",
                                                   {"mock", "150.000000", "dex", "2400.750000"})
                                    : results_file(name, "HeLa", "pCAT3", "40.000000", "1",
                                                   {"ctrl", "200.000000"}));
    }
    write_file("notes.txt", "not a results file\r\n");
    ASSERT_TRUE(start_at_menu());

    term.send_text("2");
    ASSERT_TRUE(shown(33, 10, "1)  Load file"));
    expect_text(33, 12, "2)  Load protocol");
    expect_text(33, 14, "3)  Add protocol");
    term.send_text("1");
    ASSERT_TRUE(shown(2, 1, "ENTER to open"));
    expect_list(1, 1);
    EXPECT_FALSE(term.cursor_visible());  // a list, not a line: no cursor

    // To the last file: the list moves up one row for each of the last two.
    for (int i = 1; i < kRunFiles; ++i) {
        term.send_key(TermKey::kDown);
    }
    ASSERT_TRUE(shown(5, 23, "    run23.vrf"));
    expect_list(3, 21);
    // Back up to the second: the highlight climbs to the top row, then the list moves down.
    for (int i = 1; i < kRunFiles - 1; ++i) {
        term.send_key(TermKey::kUp);
    }
    ASSERT_TRUE(shown(5, 3, "    RUN02.VRF"));
    expect_list(2, 1);
    term.send_key(TermKey::kEnter);
    ASSERT_TRUE(at_menu());

    term.send_text("3");
    ASSERT_TRUE(shown(1, 1, " CHANGE:   1)Cell line"));
    expect_text(2, 3, review_row(1, "mock", 150.00));
    expect_text(2, 4, review_row(2, "dex", 2400.75));
    EXPECT_EQ(term.text_at(2, 5, 56), std::string(56, ' '));
    expect_text(17, 23, "CV-1");
    expect_text(38, 23, "pSV2CAT");
    expect_text(69, 23, "35.50");
    term.send_key(TermKey::kEscape);
    ASSERT_TRUE(at_menu());

    term.send_text("7");
    ASSERT_TRUE(shown(33, 10, "CHANGING DEFAULTS"));
    term.send_text("2");
    ASSERT_TRUE(shown(30, 3, "Current setting is 1"));
    expect_text(36, 10, "2)  GREEN");
    ASSERT_TRUE(shown(34, 16, "Your choice:"));
    term.send_text("2");
    ASSERT_TRUE(shown(28, 20, "Press ENTER to continue..."));
    expect_text(28, 18, "Saving new settings...Done");
    EXPECT_EQ(read_file("defaults.vrn"), defaults_file(kGreen));
    term.send_key(TermKey::kEnter);
    ASSERT_TRUE(at_menu());
    for (int row = 1; row <= 25; row += 4) {
        for (int column = 1; column <= 80; column += 9) {
            expect_colors(column, row, kYellow, kGreen);
        }
    }
    expect_colors(25, 6, kYellow, kGreen);

    // A loaded file counts as saved: ESC asks nothing.
    term.send_key(TermKey::kEscape);
    EXPECT_TRUE(exits_with_status_0());
}

TEST_F(ScenarioEndToEnd, CountCorrectedInTheReviewShowsInTheResults) {
    ASSERT_TRUE(start_at_menu());
    ASSERT_TRUE(type_worked_example("24"));

    term.send_text("3");
    ASSERT_TRUE(shown(1, 1, " CHANGE:   1)Cell line"));
    expect_text(2, 5, review_row(3, "FSK", 24.00));
    EXPECT_FALSE(term.cursor_visible());

    // A header edit puts back the cells under its window: only the target on row 23 changes.
    const std::vector<std::string> before = snapshot();
    term.send_text("2");
    ASSERT_TRUE(shown(33, 9, "CHANGE TARGET"));
    expect_colors(33, 9, kBlack, kGreen);
    expect_text(26, 11, "Current target name is pCAT3");
    ASSERT_TRUE(answer_in(33, 13, "Enter new name:", 36, 15, "pCAT4"));
    ASSERT_TRUE(shown(38, 23, "pCAT4"));
    EXPECT_FALSE(term.cursor_visible());
    std::vector<std::string> expected = before;
    expected[22] = snapshot()[22];
    EXPECT_EQ(snapshot(), expected);
    expect_text(30, 23, "TARGET: pCAT4       COUNTS FROM BLANK: 40.00");

    term.send_text("4");
    ASSERT_TRUE(answer_in(28, 12, "Enter sample number: ", 49, 12, "3"));
    ASSERT_TRUE(shown(27, 11, "Current CPM's for entry # 3"));
    expect_text(34, 12, "(FSK) = 24.00");
    ASSERT_TRUE(answer_in(33, 13, "Enter new value:", 37, 15, "440"));
    // The review starts again from entry 1 with the new value.
    ASSERT_TRUE(shown(49, 5, "   440.00"));
    expect_text(2, 3, review_row(1, "ctrl", 200.00));
    for (int row = 9; row <= 16; ++row) {  // the change window has gone
        expect_text(21, row, std::string(40, ' '));
    }
    term.send_key(TermKey::kEscape);
    ASSERT_TRUE(at_menu());

    // Factor 500 / 400 = 1.25, blank 40 * 1.25 = 50, basal ctrl at 250 - 50 = 200.
    term.send_text("4");
    ASSERT_TRUE(shown(1, 1, " Correction factor is 1.25"));
    expect_colors(23, 1, kRed, kWhiteBackground);
    expect_text(60, 1, "Basal level is ctrl ");
    expect_text(10, 3,
                std::string("CLONE     ") + "        INITIAL" + "    T-CORR" + "    B-CORR" +
                    "               X-FOLD");
    expect_text(2, 5, result_row(1, "ctrl", 200, 250, 200, 1));
    expect_text(2, 6, result_row(2, "TPA", 680, 850, 800, 4));
    expect_text(2, 7, result_row(3, "FSK", 440, 550, 500, 2.5));
    expect_text(2, 8, result_row(4, "dex", 120, 150, 100, 0.5));
    EXPECT_EQ(term.text_at(2, 9, 74), std::string(74, ' '));
    expect_text(30, 23, "TARGET: pCAT4       COUNTS FROM BLANK: 40.00");
    term.send_key(TermKey::kEscape);
    ASSERT_TRUE(at_menu());

    // The correction is not saved: ESC asks, and N ends the program all the same.
    term.send_key(TermKey::kEscape);
    ASSERT_TRUE(shown(27, 11, "Your last entry is not saved!"));
    term.send_text("n");
    EXPECT_TRUE(exits_with_status_0());
    EXPECT_EQ(directory_names(), (std::set<std::string>{"defaults.vrn"}));
}

TEST_F(ScenarioEndToEnd, ProtocolAddedThenLoadedAsksOnlyForTheCounts) {
    ASSERT_TRUE(start_at_menu());

    term.send_text("2");
    ASSERT_TRUE(shown(33, 14, "3)  Add protocol"));
    term.send_text("3");
    ASSERT_TRUE(answer_in(26, 11, "Enter filename for new protocol", 37, 13, "assay.x"));
    ASSERT_TRUE(answer_in(27, 12, "Enter cell line (optional) ", 35, 14, "HeLa"));
    ASSERT_TRUE(answer_in(26, 12, "Enter target name (optional) ", 35, 14, ""));
    ASSERT_TRUE(answer_in(24, 12, "Enter designation for the sample # 1", 34, 14, "ctrl"));
    ASSERT_TRUE(answer(24, 12, "Enter designation for the sample # 2", "TPA"));
    ASSERT_TRUE(answer(24, 12, "Enter designation for the sample # 3", "FSK"));
    ASSERT_TRUE(answer_in(24, 12, "Enter designation for the sample # 4", 34, 14, ""));
    ASSERT_TRUE(answer(21, 13, "Which entry number is basal level?: ", "1"));
    ASSERT_TRUE(at_menu());
    EXPECT_EQ(read_file("ASSAY.VRP"),
              dos_lines({"ASSAY.VRP", "", "//Do not edit this file!!!", "", "BEGINHERECELLLINE",
                         "HeLa", "", "BEGINHERETARGET", "VOID", "", "BEGINHEREBASALLEVEL", "1", "",
                         "BEGINHERESAMPLENAMES", "ctrl", "TPA", "FSK", "ENDHERE"}));

    term.send_text("2");
    ASSERT_TRUE(shown(33, 12, "2)  Load protocol"));
    term.send_text("2");
    ASSERT_TRUE(shown(2, 1, "ENTER to load"));
    expect_text(5, 3, "    ASSAY.VRP");
    expect_colors(10, 3, kBlack, kWhiteBackground);
    // The preview pane, from column 24 of row 3.
    expect_text(24, 3, "Cell line: HeLa ");
    expect_text(24, 4, "CAT target: VOID ");
    expect_text(24, 5, "Basal level is sample # 1 (ctrl)");
    expect_text(24, 6, "  #   1    ctrl");
    expect_text(24, 7, "  #   2    TPA ");
    expect_text(24, 8, "  #   3    FSK ");
    EXPECT_EQ(term.text_at(24, 9, 15), std::string(15, ' '));
    expect_text(24, 22, "Protocol ASSAY.VRP contains 3 sample names");
    EXPECT_FALSE(term.cursor_visible());
    term.send_key(TermKey::kEnter);

    // The target was left out of the protocol, so it is asked; the cell line is not.
    ASSERT_TRUE(answer_in(32, 12, "Enter target name ", 35, 14, "pCAT3"));
    ASSERT_TRUE(answer_in(27, 12, "Enter counts from the blank", 36, 14, "40"));
    ASSERT_TRUE(answer_in(29, 10, "Enter counts for ctrl", 35, 13, "200"));
    ASSERT_TRUE(answer(30, 10, "Enter counts for TPA", "680"));
    ASSERT_TRUE(answer_in(30, 10, "Enter counts for FSK", 35, 13, "120"));
    ASSERT_TRUE(at_menu());

    term.send_text("4");
    ASSERT_TRUE(shown(1, 1, " Correction factor is 1.25"));
    expect_text(60, 1, "Basal level is ctrl ");
    expect_text(2, 5, result_row(1, "ctrl", 200, 250, 200, 1));
    expect_text(2, 6, result_row(2, "TPA", 680, 850, 800, 4));
    expect_text(2, 7, result_row(3, "FSK", 120, 150, 100, 0.5));
    EXPECT_EQ(term.text_at(2, 8, 74), std::string(74, ' '));
    expect_text(6, 23, "CELL LINE: HeLa");
    expect_text(30, 23, "TARGET: pCAT3");
    expect_text(50, 23, "COUNTS FROM BLANK: 40.00");
    term.send_key(TermKey::kEscape);
    ASSERT_TRUE(at_menu());
}

}  // namespace
