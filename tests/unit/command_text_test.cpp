// Texts that come from files (names, cell line, target) and file names reach the outputs of
// the batch commands as the screen shows them: control characters as their glyphs, bytes
// that are not UTF-8 as U+FFFD, so that no file can move a terminal's cursor, clear its
// screen or retitle its window.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_runner.h"
#include "core/cp437.h"
#include "core/report_text.h"
#include "core/text_encoding.h"

namespace {

// ESC ] 0 ; ... BEL sets a terminal's title, ESC [ 2 J clears its screen.
const std::string kRetitle = "\x1b]0;X\x07";
const std::string kClear = "\x1b[2J";
// The same as the screen shows them: ESC is "←", BEL "•".
const std::string kRetitleShown = "\u2190]0;X\u2022";
const std::string kClearShown = "\u2190[2J";

vorn::Assay hostile_assay() {
    vorn::Assay assay = worked_example_assay();
    assay.cell_line = "He" + kRetitle;
    assay.target = "T" + kClear;
    assay.samples[0].name = "ba" + kClear + "sal";
    assay.samples[1].name = "in\rduced";  // a lone CR stays in a name
    return assay;
}

// True when the text holds a control character other than the line feed.
bool holds_control(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

class CommandTextTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        write_results("HOSTILE.VRF", hostile_assay());
    }
};

TEST_F(CommandTextTest, ControlCharactersOfAFileShowAsTheirGlyphsInEveryFormat) {
    const std::vector<std::vector<std::string>> commands = {
        {"report", "HOSTILE.VRF"},
        {"report", "--format", "csv", "HOSTILE.VRF"},
        {"report", "--format", "json", "HOSTILE.VRF"},
        {"summary", "HOSTILE.VRF"},
        {"summary", "--format", "csv", "HOSTILE.VRF"},
        {"summary", "--format", "json", "HOSTILE.VRF"},
        {"chart", "-o", "-", "HOSTILE.VRF"},
        {"chart", "--summary", "-o", "-", "HOSTILE.VRF"},
    };
    for (const auto& command : commands) {
        const CommandRun run = run_vorn(command);
        const std::string what = command[0] + (command.size() > 2 ? " " + command[2] : "");
        ASSERT_EQ(run.status, 0) << what << ": " << run.err;
        EXPECT_FALSE(holds_control(run.out)) << what << ":\n" << run.out;
        EXPECT_FALSE(holds_control(run.err)) << what << ":\n" << run.err;
        EXPECT_TRUE(vorn::is_utf8(run.out)) << what;
        EXPECT_NE(run.out.find("ba" + kClearShown + "sal"), std::string::npos) << what << ":\n"
                                                                               << run.out;
        EXPECT_NE(run.out.find("in\u266Aduced"), std::string::npos) << what;  // CR: "♪"
        if (what != "summary csv") {  // its rows hold no cell line or target
            EXPECT_NE(run.out.find("He" + kRetitleShown), std::string::npos) << what;
            EXPECT_NE(run.out.find("T" + kClearShown), std::string::npos) << what;
        }
    }
}

TEST_F(CommandTextTest, TheTextReportKeepsItsColumnsWithGlyphs) {
    const CommandRun run = run_vorn({"report", "HOSTILE.VRF"});
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("      1. ba" + kClearShown + "sal          200.00      250.00"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("            CAT target was T" + kClearShown + std::string(10, ' ') +
                           "  Counts from the blank = 40.00\n"),
              std::string::npos)
        << run.out;
}

// A path's bytes need not be UTF-8, and a file name may hold a line feed or an ESC.
TEST_F(CommandTextTest, FileNamesThatAreNotUtf8OrHoldControlsAreShownSafely) {
    const std::string name = "b\nx\xff\x1b[2J.vrf";
    const std::string shown = "b\u25D9x\uFFFD\u2190[2J.vrf";  // LF "◙", ESC "←"
    write_results(name, worked_example_assay());
    const std::vector<std::vector<std::string>> commands = {
        {"report", name},
        {"report", "--format", "csv", name},
        {"report", "--format", "json", name},
        {"summary", name},
        {"summary", "--format", "csv", name},
        {"summary", "--format", "json", name},
        {"chart", "-o", "-", name},
    };
    for (const auto& command : commands) {
        const CommandRun run = run_vorn(command);
        const std::string what = command[0] + (command.size() > 2 ? " " + command[2] : "");
        ASSERT_EQ(run.status, 0) << what << ": " << run.err;
        EXPECT_TRUE(vorn::is_utf8(run.out)) << what;
        EXPECT_FALSE(holds_control(run.out)) << what;
        EXPECT_NE(run.out.find(shown), std::string::npos) << what << ":\n" << run.out;
    }
    // The title box of the text report stays three lines of 79 characters.
    const std::string report = run_vorn({"report", name}).out;
    std::vector<std::string> lines;
    for (std::size_t from = 1; lines.size() < 3; ++from) {
        const std::size_t end = report.find('\n', from);
        lines.push_back(report.substr(from, end - from));
        from = end;
    }
    for (const std::string& line : lines) {
        EXPECT_EQ(vorn::utf8_length(line), 79u) << line;
    }
    // "%13s" of the 12 characters, then the 35 blanks.
    EXPECT_EQ(lines[1],
              " \u2551" + std::string(28 + 1, ' ') + shown + std::string(35, ' ') + "\u2551");
}

TEST_F(CommandTextTest, MessagesNeverCarryControlCodes) {
    const std::string damaged = "d\x1b]0;owned\x07.vrf";
    write_file(damaged, "not a results file\r\n");
    const std::vector<std::vector<std::string>> commands = {
        {"report", damaged},
        {"report", "missing\x1b[2J.vrf"},
        {"report", "--format", "x\x1b[2J", "HOSTILE.VRF"},
        {"report", "--no-such\x1b[2J", "HOSTILE.VRF"},
        {"import", "--blank", "1", "--basal", "1", "-o", "o\x1b[2J.txt", "x.csv"},
    };
    for (const auto& command : commands) {
        const CommandRun run = run_vorn(command);
        EXPECT_NE(run.status, 0);
        EXPECT_FALSE(holds_control(run.err)) << run.err;
        EXPECT_NE(run.err.find("\u2190"), std::string::npos) << run.err;
    }
}

TEST(PrintableUtf8, KeepsUtf8AndShowsEverythingElseSafely) {
    EXPECT_EQ(vorn::printable_utf8("K\u00E4se \u4E2D"), "K\u00E4se \u4E2D");
    EXPECT_EQ(vorn::printable_utf8("a\tb\nc\x1b\x7F"), "a\u25CBb\u25D9c\u2190\u2302");
    EXPECT_EQ(vorn::printable_utf8("\xC3"), "\uFFFD");                      // cut short
    EXPECT_EQ(vorn::printable_utf8("\xC0\xAF"), "\uFFFD\uFFFD");            // overlong '/'
    EXPECT_EQ(vorn::printable_utf8("\xED\xA0\x80"), "\uFFFD\uFFFD\uFFFD");  // a surrogate
    EXPECT_EQ(vorn::printable_utf8("\xC2\x9B"
                                   "2J"),
              "\uFFFD"
              "2J");  // C1 CSI
}

// The printer gets the report's own bytes; only the terminal's copy is made printable.
TEST(ReportTextUtf8, IsThePrintedReportShownAsTheScreenShowsIt) {
    const vorn::Assay assay = worked_example_assay();
    const vorn::FoldResults results = vorn::calculate_folds(assay, vorn::Settings{});
    std::string expected;
    const std::string printed = vorn::report_text(assay, results, "ASSAY1.VRF");
    for (const char c : printed) {
        expected += c == '\n' ? std::string("\n") : cp437_to_utf8(std::string(1, c));
    }
    EXPECT_EQ(vorn::report_text_utf8(assay, results, "ASSAY1.VRF"), expected);
}

}  // namespace
