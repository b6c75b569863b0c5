// The printed report: its bytes, its refusals, and a printer that fails.
#include <cstdio>
#include <string>
#include <vector>

#include "core/fold_calculation.h"
#include "core/report_text.h"
#include "pdf_tools.h"
#include "reports/reports.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "support/data_sets.h"
#include "support/harness.h"
#include "support/memory_printer.h"

namespace {

// These tests run send_to_printer with an in-memory printer in place of a real one and check the
// bytes it took, the dialog on the screen and the state left in ds. A test fills the shared ds
// first, since the command reads its input from there. Where a report is expected it calls
// print(), which fails if a dialog waits; where a refusal is expected it runs the command itself,
// with or without scripted keys. The accepted reports are compared with a stored fixture or split
// into lines and checked by position.
const std::string kFixtures = VORN_FIXTURES;

// The data set the report fixture was laid out for: the worked example, saved.
void worked_example() {
    std::snprintf(ds.filename_out, sizeof ds.filename_out, "ASSAY1.VRF");
    fill_worked_example();
    // Without this flag the command stops at its save dialog, and print() would fail.
    ds.saved_yes = 1;
}

// Splits at CR LF. Whatever follows the last CR LF is added too, so the closing rule, which ends
// in a form feed instead, becomes the last line; an empty report gives one empty line.
std::vector<std::string> lines_of(const std::string& report) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = report.find("\r\n"); end != std::string::npos;
         end = report.find("\r\n", start)) {
        lines.push_back(report.substr(start, end - start));
        start = end + 2;
    }
    lines.push_back(report.substr(start));
    return lines;
}

// One blank and 78 double bars (0xCD in code page 437), 79 characters like the title box lines.
const std::string kRule78 = " " + std::string(78, '\xCD');

// Holds the string that the printer writes into. The printer's settings are made through free
// functions and not kept in this object, so TearDown puts them back for the next test.
class PrintedReportTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        printer_print_into(&printed);
        restore_screen();  // as the main menu leaves the console
    }
    void TearDown() override {
        // Detached here because printed is destroyed with the fixture.
        printer_print_into(nullptr);
        // A fault that was armed but met no job would otherwise hit the first job of a later test.
        printer_fail_next_job(PrinterFault::kNone);
        printer_take_pdf(false);
        VornTest::TearDown();
    }

    // Prints; the report must go out without any dialog.
    void print() {
        // A failed ASSERT leaves print() only; the calling test goes on to its own checks and
        // cleanup.
        const RunResult result = run(send_to_printer);
        ASSERT_FALSE(result.waiting) << screen_dump();
        ASSERT_TRUE(in_standard_state());
    }

    std::string printed;
};

TEST_F(PrintedReportTest, WorkedExampleByteForByte) {
    worked_example();
    print();
    EXPECT_EQ(printed, read_file(kFixtures + "/report/worked_example.prn"));
    EXPECT_EQ(ds.saved_yes, 1);
    EXPECT_EQ(ds.fp4, nullptr);
}

TEST_F(PrintedReportTest, OneHundredSamplesPrintOneHundredLines) {
    worked_example();
    for (int i = 1; i <= kMaxSamples; ++i) {
        std::snprintf(ds.sample_name[i], sizeof ds.sample_name[i], "clone %d", i);
        ds.init_counts[i] = 100.0 + i;
    }
    print();
    const std::vector<std::string> lines = lines_of(printed);
    // Ten lines up to and including the rule under the headings, one per sample, and the closing
    // rule.
    ASSERT_EQ(lines.size(), 10u + 100u + 1u);
    EXPECT_EQ(lines[9], kRule78);
    // The factor is 1.25 and the blank 40, so 101 gives 126.25, less 50 is 76.25. This is the
    // basal sample, hence 1.00; clone 99 gives 198.75 / 76.25 = 2.61.
    EXPECT_EQ(lines[10], "      1. clone 1            101.00      126.25        76.25        1.00");
    EXPECT_EQ(lines[108],
              "     99. clone 99           199.00      248.75       198.75        2.61");
    // Entry 100 has three digits and shifts its line one column to the right.
    EXPECT_EQ(lines[109],
              "     100. clone 100          200.00      250.00       200.00        2.62");
    EXPECT_EQ(lines[110], kRule78 + "\x0C");
}

TEST_F(PrintedReportTest, ZeroCountEndsTheListing) {
    worked_example();
    // Entry 4 still has a count, but the list ends before the first zero, so two rows remain.
    ds.init_counts[3] = 0.0;
    print();
    const std::vector<std::string> lines = lines_of(printed);
    ASSERT_EQ(lines.size(), 10u + 2u + 1u);
    EXPECT_EQ(lines[11].substr(0, 16), "      2. induced");
    EXPECT_EQ(lines[12], kRule78 + "\x0C");
}

TEST_F(PrintedReportTest, EmptyBasalNameLeavesItsBlanks) {
    // Below the list, just past its four entries, above the largest entry number, and negative:
    // none of these names a sample.
    for (const int basal : {0, 5, 103, -2}) {
        reset_data_set();
        printed.clear();
        worked_example();
        // A name without a count is no entry, so it must not be printed as the basal name even
        // when basal_level is 5.
        std::snprintf(ds.sample_name[5], sizeof ds.sample_name[5], "left over");
        ds.basal_level = basal;
        print();
        const std::vector<std::string> lines = lines_of(printed);
        ASSERT_GT(lines.size(), 7u);
        EXPECT_EQ(lines[6], "       Correction factor is 1.25" + std::string(16, ' ') +
                                "is basal level (1 fold)")
            << "basal " << basal;
        EXPECT_EQ(lines[13].substr(60), "       0.00") << "basal " << basal;
    }
}

TEST_F(PrintedReportTest, TitleBoxKeepsItsRightEdge) {
    for (const char* name : {"noname", "A.VRF", "ABCDEFGH.VRF"}) {
        reset_data_set();
        printed.clear();
        worked_example();
        std::snprintf(ds.filename_out, sizeof ds.filename_out, "%s", name);
        print();
        const std::vector<std::string> lines = lines_of(printed);
        ASSERT_GT(lines.size(), 3u);
        EXPECT_EQ(lines[2].size(), 79u) << name;
        // The name is right-aligned to index 42: twelve characters start at index 31, five at
        // index 38.
        EXPECT_EQ(lines[2].substr(43 - std::string(name).size(), std::string(name).size()), name);
        EXPECT_EQ(lines[2].back(), '\xBA') << name;
    }
}

TEST_F(PrintedReportTest, EmptyDataSetIsRefusedFirst) {
    // The data set is both empty and unsaved; the dialog about missing numbers shows which check
    // comes first.
    ds.saved_yes = 0;
    console.enter();
    const RunResult result = run(send_to_printer);
    ASSERT_TRUE(!result.waiting);
    EXPECT_EQ(screen_text(27, 11, 29), "What do you want me to print?");
    EXPECT_EQ(screen_text(27, 12, 28), "You didn't enter any numbers");
    EXPECT_EQ(screen_text(30, 15, 23), "Press ENTER to continue");
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(in_standard_state());
}

TEST_F(PrintedReportTest, UnsavedDataSetIsNotPrinted) {
    worked_example();
    ds.saved_yes = 0;
    // No key is scripted, so the run stops inside the dialog and its text can be read.
    const RunResult result = run(send_to_printer);
    ASSERT_TRUE(result.waiting);  // the dialog waits for ENTER
    EXPECT_EQ(screen_text(24, 11, 35), "You need to save you results first?");
    EXPECT_EQ(screen_text(22, 12, 37), "If printer is off they might be lost!");
    EXPECT_EQ(screen_text(30, 15, 23), "Press ENTER to continue");
    EXPECT_EQ(screen_background(30, 15), kRed);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(ds.t_cor_factor, 0.0);  // refused before the calculation
}

TEST_F(PrintedReportTest, PrinterThatRefusesTheJobGivesThePrinterDialog) {
    // No printer at all is the same dialog: the private CUPS server test and the test
    // without a server show it through the real printer layer.
    for (const PrinterFault fault : {PrinterFault::kWrite, PrinterFault::kClose}) {
        reset_data_set();
        worked_example();
        console = ScriptedConsole{};
        con_attach(&console);
        printer_fail_next_job(fault);
        const RunResult waiting = run(send_to_printer);
        ASSERT_TRUE(waiting.waiting);
        EXPECT_EQ(screen_text(25, 11, 30), "Your printer is not responding");
        EXPECT_EQ(screen_text(28, 12, 25), "Fix it and then try again");
        EXPECT_EQ(screen_text(29, 14, 23), "Press ENTER to continue");
        // Nothing of a failed job is captured, whichever of the two faults it met.
        EXPECT_EQ(printed, "");
        EXPECT_EQ(ds.fp4, nullptr);
        EXPECT_EQ(ds.saved_yes, 1);
    }
    // The next job prints again.
    restore_screen();
    print();
    EXPECT_EQ(printed, read_file(kFixtures + "/report/worked_example.prn"));
}

TEST_F(PrintedReportTest, DialogEndsOnEnterInTheStandardState) {
    worked_example();
    printer_fail_next_job(PrinterFault::kClose);
    // The dialog passes over x and Escape and ends on ENTER; no keys left over means that all
    // three were read.
    console.key('x').escape().enter();
    const RunResult result = run(send_to_printer);
    EXPECT_FALSE(result.waiting);
    EXPECT_EQ(console.keys_left(), 0u);
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(screen_text(25, 11, 30), "Your printer is not responding");  // until redrawn
}

// A printer that takes PDF gets the same report typeset, on the system's paper; the byte
// report is for printers that print bytes as they come.
TEST_F(PrintedReportTest, PrinterThatTakesPdfGetsTheReportTypeset) {
    if (!poppler_installed()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    worked_example();
    // Fixes the paper, so the page size does not depend on the machine's own setting.
    setenv("PAPERSIZE", "letter", 1);
    printer_take_pdf(true);
    print();
    unsetenv("PAPERSIZE");
    ASSERT_EQ(printed.substr(0, 5), "%PDF-");
    write_file("printed.pdf", printed);
    const std::string path = directory + "/printed.pdf";
    EXPECT_EQ(pdf_info(path, "Pages"), "1");
    EXPECT_EQ(pdf_info(path, "Page size").substr(0, 10), "612 x 792 ");
    EXPECT_EQ(pdf_info(path, "Title"), "ASSAY1.VRF");
    // The expected text comes from the byte report's fixture, so both forms must carry the same
    // words and numbers.
    const std::vector<std::string> report =
        lines_of(read_file(kFixtures + "/report/worked_example.prn"));
    std::vector<std::string> expected;
    for (const std::string& line : report) {
        expected.push_back(line.substr(0, line.find('\x0C')));  // the form feed is the paper's
    }
    // Compared with runs of blanks reduced to one, as pdftotext works out its own column spacing.
    EXPECT_EQ(single_spaced(trimmed_lines(pdf_text(path))),
              single_spaced(trimmed_cp437_lines(expected)));
    EXPECT_EQ(ds.fp4, nullptr);
}

TEST_F(PrintedReportTest, PdfPrinterThatRefusesTheJobGivesThePrinterDialog) {
    worked_example();
    printer_take_pdf(true);
    // The typeset job must fail in the same way as the byte job: the same dialog, and nothing
    // captured.
    printer_fail_next_job(PrinterFault::kClose);
    const RunResult result = run(send_to_printer);
    ASSERT_TRUE(result.waiting);
    EXPECT_EQ(screen_text(25, 11, 30), "Your printer is not responding");
    EXPECT_EQ(printed, "");
}

}  // namespace
