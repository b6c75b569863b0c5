// The real program in an 80 x 25 pseudo-terminal: what the user sees, the keys the user
// types, and the terminal as the program leaves it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <vterm.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/vorn_files.h"
#include "e2e/vterm_harness.h"

namespace {

std::string repeated_rows(const std::string& row, int count) {
    std::string rows;
    for (int i = 0; i < count; ++i) {
        rows += row + '\n';
    }
    return rows;
}

// After VORN has ended: the screen blank in the terminal's own colours, the cursor shown.
void expect_left_clean(const VtermSession& term) {
    EXPECT_EQ(term.screen_dump(), repeated_rows(std::string(80, ' '), 25)) << term.screen_dump();
    for (int row = 1; row <= 25; row += 6) {
        for (int column = 1; column <= 80; column += 13) {
            EXPECT_EQ(term.bg_at(column, row), -1) << column << "," << row;
            EXPECT_FALSE(term.reverse_at(column, row)) << column << "," << row;
        }
    }
    EXPECT_TRUE(term.cursor_visible());
}

std::string repeated(const std::string& glyph, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += glyph;
    }
    return text;
}

class TerminalEndToEnd : public ::testing::Test {
  protected:
    void start(const std::vector<std::string>& environment = {}) {
        ASSERT_FALSE(directory.path().empty());
        ASSERT_TRUE(term.start(vorn_binary(), environment, directory.path()));
    }

    void wait_for_menu() {
        ASSERT_TRUE(term.wait_for_text(35, 4, "[ MAIN MENU ]", kMenuTimeoutMs))
            << term.screen_dump();
    }

    // The terminal as the user had it: normal screen, the usual cursor shown, lines cooked.
    void expect_terminal_restored() {
        EXPECT_FALSE(term.altscreen());
        EXPECT_TRUE(term.cursor_visible());
        EXPECT_EQ(term.cursor_shape(), VTERM_PROP_CURSORSHAPE_BLOCK);
        EXPECT_TRUE(term.line_modes_cooked());
    }

    void expect_colors(int column, int row, int fg, int bg) {
        EXPECT_EQ(term.fg_at(column, row), fg) << "at " << column << "," << row;
        EXPECT_EQ(term.bg_at(column, row), bg) << "at " << column << "," << row;
    }

    // Every cell of a block letter is '@' or blank, with at least one '@' per letter row,
    // yellow on blue.
    void expect_block_word(int row, const std::vector<int>& columns) {
        for (int column : columns) {
            for (int y = row; y < row + 5; ++y) {
                const std::string cells = term.text_at(column, y, 9);
                EXPECT_EQ(cells.find_first_not_of("@ "), std::string::npos) << cells;
                EXPECT_NE(cells.find('@'), std::string::npos) << column << "," << y;
                for (int x = 0; x < 9; ++x) {
                    expect_colors(column + x, y, kYellow, kBlue);
                }
            }
        }
    }

    void expect_main_menu() {
        EXPECT_EQ(term.text_at(11, 3, 60), "╔" + repeated("═", 58) + "╗");
        EXPECT_EQ(term.text_at(11, 4, 60),
                  "╠" + repeated("═", 23) + "[ MAIN MENU ]" + repeated("═", 22) + "╣");
        for (int row = 5; row <= 20; ++row) {
            EXPECT_EQ(term.text_at(11, row, 1), "║") << row;
            EXPECT_EQ(term.text_at(70, row, 1), "║") << row;
        }
        EXPECT_EQ(term.text_at(11, 21, 60),
                  "╠" + repeated("═", 23) + "[ ESC TO QUIT ]" + repeated("═", 20) + "╣");
        EXPECT_EQ(term.text_at(11, 22, 60), "╚" + repeated("═", 58) + "╝");
        const char* const items[] = {
            "1) Enter CPM's from the keyboard",
            "2) Load CPM's from the file",
            "3) Display initial counts",
            "4) Send output to display",
            "5) Send output to the printer",
            "6) Save output to a file",
            "7) Change defaults",
        };
        for (int i = 0; i < 7; ++i) {
            const std::string item = items[i];
            EXPECT_EQ(term.text_at(25, 6 + 2 * i, static_cast<int>(item.size())), item);
        }
        for (int row = 1; row <= 25; row += 3) {
            for (int column = 1; column <= 80; column += 7) {
                expect_colors(column, row, kYellow, kBlue);
            }
        }
        expect_colors(25, 6, kYellow, kBlue);
        expect_colors(70, 22, kYellow, kBlue);
        EXPECT_FALSE(term.cursor_visible());
    }

    TempDirectory directory;
    VtermSession term;
};

TEST_F(TerminalEndToEnd, WelcomeMenuInvalidKeyAndEscapeLeaveTheTerminalAsItWas) {
    start();
    ASSERT_TRUE(term.wait_for_text(37, 22, "VERSION 2.0")) << term.screen_dump();
    EXPECT_TRUE(term.altscreen());
    EXPECT_FALSE(term.cursor_visible());
    EXPECT_EQ(term.cursor_shape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);  // for when it shows
    EXPECT_FALSE(term.line_modes_cooked());
    expect_block_word(3, {3, 14, 25, 36, 47, 58, 69});
    expect_block_word(9, {32, 43});
    expect_block_word(15, {21, 32, 43, 54});
    EXPECT_EQ(term.row_text(8), std::string(80, ' '));
    EXPECT_EQ(term.text_at(24, 24, 37), "Please wait while program is loading:");
    expect_colors(37, 22, kYellow, kBlue);
    expect_colors(1, 1, kYellow, kBlue);
    expect_colors(80, 25, kYellow, kBlue);

    wait_for_menu();
    expect_main_menu();

    term.send_text("x");
    ASSERT_TRUE(term.wait_for_text(30, 11, "That was invalid entry")) << term.screen_dump();
    EXPECT_EQ(term.text_at(28, 12, 26), "Read the options carefully");
    EXPECT_EQ(term.text_at(21, 9, 40), "╔" + repeated("═", 38) + "╗");
    EXPECT_EQ(term.text_at(21, 16, 40), "╚" + repeated("═", 38) + "╝");
    EXPECT_EQ(term.text_at(11, 12, 1), "║");  // the menu's frame around the box
    expect_colors(30, 11, kWhite, kRed);
    expect_colors(22, 10, kWhite, kRed);
    expect_colors(60, 16, kWhite, kRed);
    expect_colors(20, 11, kYellow, kBlue);
    // The error tune: three short tones and a long one, each a bell.
    ASSERT_TRUE(term.wait_for([&] { return term.bells() == 4; })) << term.bells();
    ASSERT_TRUE(term.wait_for_text(29, 14, "Press ENTER to continue"));

    // ENTER counts only once the tune has ended and the dialog waits for it.
    term.mark();
    ASSERT_TRUE(term.send_key_until(TermKey::kEnter, [&] {
        return term.text_at(30, 11, 22) == std::string(22, ' ');
    })) << term.screen_dump();
    const std::size_t redraw_bytes = term.bytes_since_mark();
    expect_main_menu();
    RecordProperty("menu_redraw_bytes", static_cast<int>(redraw_bytes));
    // Only the cells under the box change: far less than the 2000 cells of a full screen.
    EXPECT_LT(redraw_bytes, 800u);

    term.send_key(TermKey::kEscape);
    const int status = term.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_terminal_restored();
}

struct EndingSignal {
    int signal_number;
    bool at_menu;  // else during the welcome screen's wait
};

std::ostream& operator<<(std::ostream& out, const EndingSignal& ending) {
    return out << strsignal(ending.signal_number) << (ending.at_menu ? " at the menu" : "");
}

class TerminalEndsOnSignal : public TerminalEndToEnd,
                             public ::testing::WithParamInterface<EndingSignal> {};

// An ending request, at a key read or in a wait, and a crash signal (SIGABRT takes the path
// of SIGSEGV and the others) all leave the terminal as it was. Started as on a bare server
// (no locale set): VORN sends ASCII only, and the frames come out whole in the terminal's
// line-drawing set.
TEST_P(TerminalEndsOnSignal, RestoresTheTerminalAndDiesOfTheSignal) {
    start({"LC_ALL", "LANG", "LC_CTYPE"});
    ASSERT_TRUE(term.wait_for_text(37, 22, "VERSION 2.0")) << term.screen_dump();
    if (GetParam().at_menu) {
        wait_for_menu();
        EXPECT_EQ(term.text_at(11, 3, 3), "┌──");
        EXPECT_EQ(term.text_at(70, 22, 1), "┘");
    }
    term.send_signal(GetParam().signal_number);
    const int status = term.wait_exit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), GetParam().signal_number);
    expect_terminal_restored();
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalEndsOnSignal,
                         ::testing::Values(EndingSignal{SIGTERM, true}, EndingSignal{SIGHUP, false},
                                           EndingSignal{SIGABRT, true}));

// How VORN is made to end while a typed assay is unsaved: the connection drops (SIGHUP),
// or the window is made too small and the user leaves at the notice with ESC.
struct UnsavedEnding {
    const char* what;
    bool at_notice;
};

std::ostream& operator<<(std::ostream& out, const UnsavedEnding& ending) {
    return out << ending.what;
}

class TerminalEndsWithUnsavedAssay : public TerminalEndToEnd,
                                     public ::testing::WithParamInterface<UnsavedEnding> {};

// The assay is kept in a recovery file that overwrites nothing, VORN says where once the
// terminal is put back, and ends as it was asked to.
TEST_P(TerminalEndsWithUnsavedAssay, KeepsItInARecoveryFile) {
    { std::ofstream(directory.path() + "/RECOV001.VRF") << "an earlier recovery"; }
    start();
    wait_for_menu();
    term.send_text("1");
    ASSERT_TRUE(term.wait_for_text(33, 12, "Enter cell line")) << term.screen_dump();
    term.send_text("HeLa\r");
    ASSERT_TRUE(term.wait_for_text(32, 12, "Enter target name")) << term.screen_dump();
    term.send_text("pCAT3\r");
    ASSERT_TRUE(term.wait_for_text(27, 12, "Enter counts from the blank")) << term.screen_dump();
    term.send_text("40\r");
    ASSERT_TRUE(term.wait_for_text(24, 9, "Enter designation for sample # 1"))
        << term.screen_dump();
    term.send_text("ctrl\r");
    ASSERT_TRUE(term.wait_for_text(29, 16, "Enter counts for ctrl")) << term.screen_dump();
    term.send_text("1500\r");
    ASSERT_TRUE(term.wait_for_text(24, 9, "Enter designation for sample # 2"))
        << term.screen_dump();
    int status = -1;
    if (GetParam().at_notice) {
        term.resize(80, 24);
        ASSERT_TRUE(term.wait_for_text(1, 2, "press ESC to leave.")) << term.screen_dump();
        term.send_key(TermKey::kEscape);
        status = term.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
        term.send_signal(SIGHUP);
        status = term.wait_exit();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGHUP);
    }
    expect_terminal_restored();
    EXPECT_TRUE(term.screen_contains("vorn: the unsaved assay was kept in RECOV002.VRF"))
        << term.screen_dump();
    std::ifstream earlier(directory.path() + "/RECOV001.VRF");
    std::stringstream earlier_text;
    earlier_text << earlier.rdbuf();
    EXPECT_EQ(earlier_text.str(), "an earlier recovery");
    std::ifstream kept(directory.path() + "/RECOV002.VRF", std::ios::binary);
    std::stringstream kept_text;
    kept_text << kept.rdbuf();
    EXPECT_EQ(kept_text.str(),
              "RECOV002.VRF\r\n\r\n//DO NOT EDIT THIS FILE!!!\r\n\r\nBEGINHERECELLLINE\r\nHeLa\r\n"
              "\r\nBEGINHERETARGET\r\npCAT3\r\n\r\nBEGINHEREBLANK\r\n40.000000\r\n\r\n"
              "BEGINHEREBASALLEVEL\r\n0\r\n\r\nBEGINHERESAMPLES\r\nctrl\r\n1500.000000\r\n"
              "ENDHERE\r\n");
}

INSTANTIATE_TEST_SUITE_P(Endings, TerminalEndsWithUnsavedAssay,
                         ::testing::Values(UnsavedEnding{"HangUp", false},
                                           UnsavedEnding{"EscAtTheNoticeOfATooSmallWindow", true}),
                         [](const ::testing::TestParamInfo<UnsavedEnding>& param_info) {
                             return std::string(param_info.param.what);
                         });

// The same short run under the terminal types labs meet: the characters are the same in
// every one, and the PC colours come through (bright ones as bold where a terminal has
// only eight colours).
TEST(TerminalTypes, SameScreensAndColoursInEveryTerminal) {
    const std::vector<std::string> types = {"xterm-256color", "xterm", "screen-256color",
                                            "tmux-256color", "linux"};
    // All five run at once and are walked through in step; a session's output waits in its
    // pseudo-terminal until it is read, so each screen is read before the next one comes.
    std::vector<std::unique_ptr<TempDirectory>> directories;
    std::vector<std::unique_ptr<VtermSession>> sessions;
    for (const std::string& type : types) {
        directories.push_back(std::make_unique<TempDirectory>());
        sessions.push_back(std::make_unique<VtermSession>());
        ASSERT_TRUE(
            sessions.back()->start(vorn_binary(), {"TERM=" + type}, directories.back()->path()));
    }
    struct Step {
        int column, row;
        std::string text;
        int fg, bg;  // the colours of the text's first cell
    };
    const Step steps[] = {
        {37, 22, "VERSION 2.0", kYellow, kBlue},
        {35, 4, "[ MAIN MENU ]", kYellow, kBlue},
        {27, 12, "You didn't enter any numbers", kWhite, kRed},  // key 4 with nothing entered
    };
    for (const Step& step : steps) {
        std::string first_screen;
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            SCOPED_TRACE(types[i]);
            VtermSession& term = *sessions[i];
            if (step.text.rfind("You", 0) == 0) {
                term.send_text("4");
            }
            ASSERT_TRUE(term.wait_for_text(step.column, step.row, step.text, kMenuTimeoutMs))
                << term.screen_dump();
            EXPECT_EQ(term.fg_at(step.column, step.row), step.fg);
            EXPECT_EQ(term.bg_at(step.column, step.row), step.bg);
            if (i == 0) {
                first_screen = term.screen_dump();
            } else {
                EXPECT_EQ(term.screen_dump(), first_screen);
            }
        }
    }
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        SCOPED_TRACE(types[i]);
        VtermSession& term = *sessions[i];
        term.send_key(TermKey::kEnter);
        ASSERT_TRUE(term.wait_for([&] { return term.text_at(27, 12, 3) != "You"; }));
        term.send_key(TermKey::kEscape);
        const int status = term.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        expect_left_clean(term);
    }
}

// Terminals without colours (and without an alternate screen): the highlighted row of the
// file chooser stands out in reverse video, the others do not, and the screen is left
// cleared.
TEST(TerminalTypes, WithoutColoursTheHighlightIsInReverseVideo) {
    for (const char* type : {"vt100", "vt220"}) {
        SCOPED_TRACE(type);
        TempDirectory directory;
        for (const char* name : {"exp01.vrf", "exp02.vrf"}) {
            std::ofstream(directory.path() + "/" + name)
                << results_file(name, "HeLa", "pCAT3", "40.000000", "1", {"s1", "100.000000"});
        }
        VtermSession term;
        ASSERT_TRUE(term.start(vorn_binary(), {std::string("TERM=") + type}, directory.path()));
        ASSERT_TRUE(term.wait_for_text(35, 4, "[ MAIN MENU ]", kMenuTimeoutMs))
            << term.screen_dump();
        EXPECT_FALSE(term.reverse_at(35, 4));
        term.send_text("2");
        ASSERT_TRUE(term.wait_for_text(33, 10, "1)  Load file")) << term.screen_dump();
        term.send_text("1");
        ASSERT_TRUE(term.wait_for_text(9, 3, "exp01.vrf")) << term.screen_dump();
        ASSERT_TRUE(term.wait_for_text(9, 4, "exp02.vrf")) << term.screen_dump();
        EXPECT_TRUE(term.reverse_at(9, 3));
        EXPECT_FALSE(term.reverse_at(9, 4));
        term.send_key(TermKey::kDown);
        ASSERT_TRUE(term.wait_for([&] { return term.reverse_at(9, 4); })) << term.screen_dump();
        EXPECT_FALSE(term.reverse_at(9, 3));
        term.send_key(TermKey::kEscape);
        ASSERT_TRUE(term.wait_for_text(35, 4, "[ MAIN MENU ]")) << term.screen_dump();
        term.send_key(TermKey::kEscape);
        const int status = term.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        expect_left_clean(term);
    }
}

// Windows that scroll, in three terminals side by side: one with left and right margins,
// which moves the window itself; one whose terminal says it has none and one whose
// description has none (it is not even asked), where ncurses finds the rows that moved.
// Every way must leave the same screen, cell for cell and colour for colour.
class TerminalScrolls : public ::testing::Test {
  protected:
    static constexpr int kFiles = 30;
    static constexpr int kSamples = 30;

    struct Setup {
        const char* name;
        const char* type;
        bool refuse_margins;
        bool asked, margins_used;
    };
    static constexpr Setup kSetups[] = {
        {"margins", "xterm-256color", false, true, true},
        {"margins refused", "xterm-256color", true, true, false},
        {"no margins in terminfo", "linux", false, false, false},
    };

    // The results file exp01.vrf to exp30.vrf each hold: 30 samples s01 to s30.
    static std::string thirty_samples_file(const std::string& name) {
        std::vector<std::string> lines;
        for (int sample = 1; sample <= kSamples; ++sample) {
            lines.push_back(sample_name(sample));
            lines.push_back(std::to_string(100 * sample) + ".000000");
        }
        return results_file(name, "HeLa", "pCAT3", "40.000000", "1", lines);
    }

    static std::string file_name(int file) {
        char name[16];
        std::snprintf(name, sizeof name, "exp%02d.vrf", file);
        return name;
    }
    static std::string sample_name(int sample) {
        char name[8];
        std::snprintf(name, sizeof name, "s%02d", sample);
        return name;
    }
    // The start of a row of the results table, and of the counts review from its '#'.
    static std::string table_entry(int sample) {
        char entry[16];
        std::snprintf(entry, sizeof entry, " #%3d   ", sample);
        return entry + sample_name(sample);
    }
    static std::string review_entry(int sample) {
        char entry[16];
        std::snprintf(entry, sizeof entry, "#%3d", sample);
        return entry;
    }

    void SetUp() override {
        for (const Setup& setup : kSetups) {
            directories.push_back(std::make_unique<TempDirectory>());
            for (int file = 1; file <= kFiles; ++file) {
                std::ofstream(directories.back()->path() + "/" + file_name(file))
                    << thirty_samples_file(file_name(file));
            }
            sessions.push_back(std::make_unique<VtermSession>());
            if (setup.refuse_margins) {
                sessions.back()->refuse_margins();
            }
            ASSERT_TRUE(sessions.back()->start(vorn_binary(), {std::string("TERM=") + setup.type},
                                               directories.back()->path()));
        }
        for_each_session([](VtermSession& term) {
            ASSERT_TRUE(term.wait_for_text(35, 4, "[ MAIN MENU ]", kMenuTimeoutMs));
        });
    }

    void for_each_session(const std::function<void(VtermSession&)>& step) {
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            SCOPED_TRACE(kSetups[i].name);
            step(*sessions[i]);
        }
    }

    void open_chooser() {
        for_each_session([](VtermSession& term) {
            term.send_text("2");
            ASSERT_TRUE(term.wait_for_text(33, 10, "1)  Load file"));
            term.send_text("1");
            ASSERT_TRUE(term.wait_for_text(2, 1, "ENTER to open")) << term.screen_dump();
        });
    }

    // Presses `key` `presses` times in every session, waits until `shown` holds, and
    // compares the screens with the first session's. The scrolls VORN makes the terminal do
    // itself must cost no more bytes than those ncurses finds in the same terminal with the
    // margins refused (they cost several times more where ncurses is left with the wrong
    // idea of which rows moved).
    void walk(TermKey key, int presses, const std::function<bool(const VtermSession&)>& shown) {
        std::string first_screen;
        std::vector<std::size_t> walk_bytes;
        for_each_session([&](VtermSession& term) {
            term.mark();
            for (int press = 0; press < presses; ++press) {
                term.send_key(key);
            }
            ASSERT_TRUE(term.wait_for([&] { return shown(term); })) << term.screen_dump();
            term.drain();
            walk_bytes.push_back(term.bytes_since_mark());
            if (first_screen.empty()) {
                first_screen = term.screen_and_colours_dump();
            } else {
                EXPECT_EQ(term.screen_and_colours_dump(), first_screen);
            }
        });
        ASSERT_EQ(walk_bytes.size(), 3u);
        EXPECT_LE(walk_bytes[0], walk_bytes[1])
            << "bytes with margins, and with them refused, for " << presses << " presses";
    }

    // The terminal was asked about margins as the set-up says; where they are there, the
    // output holds `own_scroll` (a scroll VORN did), elsewhere margins were never set. Then
    // ESC twice ends VORN with status 0.
    void expect_margins_as_set_up_and_quit(const std::string& own_scroll) {
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            SCOPED_TRACE(kSetups[i].name);
            VtermSession& term = *sessions[i];
            const std::string& output = term.output();
            EXPECT_EQ(output.find("\x1b[?69$p") != std::string::npos, kSetups[i].asked);
            if (kSetups[i].margins_used) {
                EXPECT_NE(output.find(own_scroll), std::string::npos);
            } else {
                EXPECT_EQ(output.find("\x1b[?69h"), std::string::npos);
            }
            term.send_key(TermKey::kEscape);
            ASSERT_TRUE(term.wait_for_text(35, 4, "[ MAIN MENU ]"));
            term.send_key(TermKey::kEscape);
            const int status = term.wait_exit();
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
    }

    std::vector<std::unique_ptr<TempDirectory>> directories;
    std::vector<std::unique_ptr<VtermSession>> sessions;
};

// The chooser's screen outside the list pane (columns 5 to 20 of rows 3 to 23).
std::string outside_list(const VtermSession& term) {
    std::string cells;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (row < 3 || row > 23 || column < 5 || column > 20) {
                cells += term.text_at(column, row, 1) + std::to_string(term.fg_at(column, row)) +
                         "/" + std::to_string(term.bg_at(column, row)) + " ";
            }
        }
        cells += '\n';
    }
    return cells;
}

// The file chooser's list scrolls beside the banner, which stays.
TEST_F(TerminalScrolls, ListBesideTheBannerScrollsAlikeWithAndWithoutMargins) {
    open_chooser();
    std::vector<std::string> drawn;
    for_each_session([&](VtermSession& term) {
        drawn.push_back(outside_list(term));
        EXPECT_NE(drawn.back().find("@"), std::string::npos);  // the banner
    });
    // The list from `first_file` on, with `highlighted_row` highlighted, and all else as
    // the chooser was drawn.
    const auto list_shows = [&](int first_file, int highlighted_row) {
        return [=, &drawn](const VtermSession& term) {
            for (int row = 1; row <= 21; ++row) {
                const std::string name = "    " + file_name(first_file + row - 1) + "   ";
                const int background = row == highlighted_row ? kWhiteBackground : kBlue;
                if (term.text_at(5, row + 2, 16) != name || term.bg_at(10, row + 2) != background) {
                    return false;
                }
            }
            return std::find(drawn.begin(), drawn.end(), outside_list(term)) != drawn.end();
        };
    };
    // Down past the bottom row: the list moves up four times. Then up past the top row: it
    // moves down three times.
    walk(TermKey::kDown, 25, list_shows(6, 21));
    walk(TermKey::kUp, 23, list_shows(3, 1));
    // The list moved inside margins (columns 5 to 20).
    expect_margins_as_set_up_and_quit("\x1b[?69h\x1b[5;20s\x1b[1S");
}

// The results table (columns 2 to 79) shares its rows only with the frame; the counts
// review's table likewise. Both move on whole rows of the terminal.
TEST_F(TerminalScrolls, TablesBetweenTheFrameScrollAlikeWithAndWithoutMargins) {
    open_chooser();
    // `key` in every session (ENTER in the chooser, ESC in a table), then the menu's `command`.
    const auto to_command = [&](TermKey key, const char* command, int column, int row,
                                const std::string& text) {
        for_each_session([&](VtermSession& term) {
            term.send_key(key);
            ASSERT_TRUE(term.wait_for_text(35, 4, "[ MAIN MENU ]"));
            term.send_text(command);
            ASSERT_TRUE(term.wait_for_text(column, row, text)) << term.screen_dump();
        });
    };
    // The table's top and bottom rows show the entries from `first_sample` on.
    const auto rows_show = [](int column, int top, int bottom, std::string (*entry)(int),
                              int first_sample) {
        return [=](const VtermSession& term) {
            const std::string top_entry = entry(first_sample);
            const std::string bottom_entry = entry(first_sample + bottom - top);
            return term.text_at(column, top, static_cast<int>(top_entry.size())) == top_entry &&
                   term.text_at(column, bottom, static_cast<int>(bottom_entry.size())) ==
                       bottom_entry;
        };
    };
    to_command(TermKey::kEnter, "4", 2, 5, table_entry(1));  // exp01.vrf loaded
    walk(TermKey::kDown, 10, rows_show(2, 5, 21, table_entry, 11));
    walk(TermKey::kUp, 4, rows_show(2, 5, 21, table_entry, 7));
    to_command(TermKey::kEscape, "3", 1, 1, " CHANGE:");
    walk(TermKey::kDown, 8, rows_show(24, 3, 21, review_entry, 9));
    walk(TermKey::kUp, 3, rows_show(24, 3, 21, review_entry, 6));
    // The review's rows 3 to 21 moved down as whole rows.
    expect_margins_as_set_up_and_quit("\x1b[3;21r\x1b[1T");
}

TEST_F(TerminalEndToEnd, TooSmallATerminalShowsANoticeUntilItIsEnlarged) {
    start();
    wait_for_menu();
    term.resize(60, 20);
    // In whole words, within the 60 columns.
    ASSERT_TRUE(term.wait_for_text(1, 2, "Enlarge the window, or press ESC to leave."))
        << term.screen_dump();
    EXPECT_EQ(term.row_text(1), "VORN needs a terminal of 80 x 25; this one is 60 x 20.      ");
    term.send_text("x");  // typed blind: does nothing
    term.drain();

    term.resize(100, 30);
    ASSERT_TRUE(term.wait_for([&] { return !term.screen_contains("Enlarge"); }))
        << term.screen_dump();
    wait_for_menu();
    expect_main_menu();
    EXPECT_EQ(term.text_at(30, 11, 22), std::string(22, ' '));
    EXPECT_EQ(term.text_at(81, 1, 20), std::string(20, ' '));
    // Around VORN's screen the terminal is black, as around a PC's screen.
    EXPECT_EQ(term.bg_at(90, 28), 0);
    EXPECT_EQ(term.bg_at(81, 1), 0);
}

}  // namespace

namespace {

// Started in the 80 x 24 most terminal windows open at: the notice, in whole words, says
// what is needed and what there is; keys do nothing but ESC, which leaves.
TEST_F(TerminalEndToEnd, StartedTooSmallShowsTheNoticeAndEscLeaves) {
    VtermSession small(80, 24);
    ASSERT_TRUE(small.start(vorn_binary(), {}, directory.path()));
    ASSERT_TRUE(small.wait_for_text(1, 2, "press ESC to leave.")) << small.screen_dump();
    EXPECT_EQ(small.row_text(1),
              "VORN needs a terminal of 80 x 25; this one is 80 x 24. Enlarge "
              "the window, or   ");
    small.send_text("q\x03");
    small.send_key(TermKey::kEnter);
    small.drain();
    EXPECT_TRUE(small.screen_contains("press ESC to leave.")) << small.screen_dump();
    small.send_key(TermKey::kEscape);
    const int status = small.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(small.altscreen());
    EXPECT_TRUE(small.cursor_visible());
    EXPECT_TRUE(small.line_modes_cooked());
}

// A terminal that knows the window operations is asked once to grow to 80 x 25, and the
// menu follows.
TEST_F(TerminalEndToEnd, AWindowThatCanGrowIsAskedToBecome80x25) {
    VtermSession small(80, 24);
    small.answer_window_operations();
    ASSERT_TRUE(small.start(vorn_binary(), {}, directory.path()));
    ASSERT_TRUE(small.wait_for_text(35, 4, "[ MAIN MENU ]", kMenuTimeoutMs)) << small.screen_dump();
    const std::string& output = small.output();
    const std::string request = "\x1b[8;25;80t";
    ASSERT_NE(output.find(request), std::string::npos);
    EXPECT_EQ(output.find(request, output.find(request) + 1), std::string::npos);
    small.send_key(TermKey::kEscape);
    const int status = small.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// With a locale that is not UTF-8 the terminal is not in UTF-8 either, and reads a byte
// above 0x7F as a control of its own (0x9A, in the UTF-8 of "╚", makes xterm identify
// itself): VORN sends none, and draws its frames in the line-drawing set.
TEST_F(TerminalEndToEnd, WithoutAUtf8LocaleNoByteAbove0x7FIsSent) {
    term.not_in_utf8();
    start({"LC_ALL=C"});
    wait_for_menu();
    EXPECT_EQ(term.text_at(11, 3, 60), "┌" + repeated("─", 58) + "┐");
    EXPECT_EQ(term.text_at(11, 4, 60),
              "├" + repeated("─", 23) + "[ MAIN MENU ]" + repeated("─", 22) + "┤");
    EXPECT_EQ(term.text_at(11, 12, 1), "│");
    EXPECT_EQ(term.text_at(70, 22, 1), "┘");
    expect_colors(25, 6, kYellow, kBlue);
    term.send_text("4");  // nothing entered: a dialog box over the menu
    ASSERT_TRUE(term.wait_for_text(27, 12, "You didn't enter any numbers")) << term.screen_dump();
    EXPECT_EQ(term.text_at(21, 16, 40), "└" + repeated("─", 38) + "┘");
    ASSERT_TRUE(term.send_key_until(TermKey::kEnter, [&] {
        return term.text_at(27, 12, 3) != "You";
    })) << term.screen_dump();
    term.send_key(TermKey::kEscape);
    const int status = term.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string& output = term.output();
    const auto above_0x7f = std::find_if(
        output.begin(), output.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
    EXPECT_EQ(above_0x7f, output.end()) << "at byte " << (above_0x7f - output.begin());
    expect_terminal_restored();
}

// The descriptions of PC consoles (ansi, pcansi, cons25) send the lines of the terminal's
// line-drawing set as code page 437 bytes: without a UTF-8 locale VORN draws its frames in
// plain ASCII there.
TEST_F(TerminalEndToEnd, WithoutAUtf8LocaleAPcConsoleGetsAsciiFrames) {
    for (const char* type : {"ansi", "pcansi", "cons25"}) {
        SCOPED_TRACE(type);
        VtermSession console;
        console.not_in_utf8();
        ASSERT_TRUE(console.start(vorn_binary(), {std::string("TERM=") + type, "LC_ALL=C"},
                                  directory.path()));
        ASSERT_TRUE(console.wait_for_text(35, 4, "[ MAIN MENU ]", kMenuTimeoutMs))
            << console.screen_dump();
        EXPECT_EQ(console.text_at(11, 3, 60), "+" + std::string(58, '-') + "+");
        EXPECT_EQ(console.text_at(11, 4, 60),
                  "+" + std::string(23, '-') + "[ MAIN MENU ]" + std::string(22, '-') + "+");
        EXPECT_EQ(console.text_at(11, 12, 1), "|");
        EXPECT_EQ(console.text_at(70, 12, 1), "|");
        console.send_key(TermKey::kEscape);
        const int status = console.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string& output = console.output();
        const auto above_0x7f = std::find_if(output.begin(), output.end(), [](char c) {
            return static_cast<unsigned char>(c) > 0x7F;
        });
        EXPECT_EQ(above_0x7f, output.end()) << "at byte " << (above_0x7f - output.begin());
    }
}

// A key that the terminal sends as an escape sequence VORN does not take for a PC key, or
// Alt with a key, is one invalid key at the menu, never ESC; and an answer of the
// terminal's that comes at the menu is no key at all.
TEST_F(TerminalEndToEnd, EscapeSequencesAreOneKeyAndTerminalAnswersNone) {
    start();
    wait_for_menu();
    for (const std::string keys : {"\x1bx", "\x1b[99~", "\x1b[1;5A"}) {
        SCOPED_TRACE(keys.substr(1));
        term.send_bytes(keys);
        ASSERT_TRUE(term.wait_for_text(30, 11, "That was invalid entry")) << term.screen_dump();
        ASSERT_TRUE(term.wait_for_text(29, 14, "Press ENTER to continue"));
        ASSERT_TRUE(term.send_key_until(TermKey::kEnter, [&] {
            return term.text_at(30, 11, 22) == std::string(22, ' ');
        })) << term.screen_dump();
        expect_main_menu();
    }
    // Device attributes and a mode report, as a terminal sends them late, then key 7.
    term.send_bytes("\x1b[?62;22c");
    term.send_bytes("\x1b[?69;2$y\x1b[?62;22c7");
    ASSERT_TRUE(term.wait_for_text(33, 10, "CHANGING DEFAULTS")) << term.screen_dump();
    term.send_key(TermKey::kEnter);
    wait_for_menu();
    term.send_key(TermKey::kEscape);
    const int status = term.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A terminal that cannot move its cursor cannot show VORN's screen: VORN says so and ends
// with status 2, as for an unknown terminal.
TEST_F(TerminalEndToEnd, ADumbTerminalIsRefused) {
    for (const char* type : {"dumb", "no-such-terminal"}) {
        SCOPED_TRACE(type);
        VtermSession dumb;
        ASSERT_TRUE(dumb.start(vorn_binary(), {std::string("TERM=") + type}, directory.path()));
        const int status = dumb.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_TRUE(
            dumb.screen_contains(std::string("vorn: cannot use this terminal (TERM=") + type + ")"))
            << dumb.screen_dump();
        EXPECT_TRUE(dumb.line_modes_cooked());
    }
}

// Without TERM there is no terminal type to look up, and the message says just that.
TEST_F(TerminalEndToEnd, WithoutTermTheMessageSaysItIsNotSet) {
    ASSERT_TRUE(term.start(vorn_binary(), {"TERM"}, directory.path()));
    const int status = term.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(term.row_text(1).substr(0, 47), "vorn: cannot use this terminal: TERM is not set")
        << term.screen_dump();
    EXPECT_TRUE(term.line_modes_cooked());
}

}  // namespace
