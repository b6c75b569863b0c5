// vorn report --format pdf: every file's report from a new page with its chart after it,
// a long table continued under its heading, the metadata, and no PDF onto a terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command_runner.h"
#include "pdf_tools.h"
#include "vorn_version.h"

namespace {

vorn::Assay hundred_samples() {
    vorn::Assay assay = worked_example_assay();
    assay.samples.clear();
    for (int i = 1; i <= 100; ++i) {
        assay.samples.push_back({"clone " + std::to_string(i), 100.0 + i});
    }
    return assay;
}

class ReportPdfCommandTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        if (!poppler_installed()) {
            GTEST_SKIP() << "poppler-utils is not installed";
        }
        setenv("PAPERSIZE", "a4", 1);
        write_results("ASSAY1.VRF", worked_example_assay());
        write_results("hundred.vrf", hundred_samples());
    }
    void TearDown() override {
        unsetenv("PAPERSIZE");
        VornTest::TearDown();
    }
};

TEST_F(ReportPdfCommandTest, EachFilesReportFromANewPageThenItsChart) {
    const CommandRun run =
        run_vorn({"report", "--format", "pdf", "-o", "out.pdf", "ASSAY1.VRF", "hundred.vrf"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const std::string path = directory + "/out.pdf";
    // ASSAY1.VRF: its report, its chart; hundred.vrf: its report on two pages, its chart.
    ASSERT_EQ(pdf_info(path, "Pages"), "5");
    EXPECT_EQ(pdf_info(path, "Page size").substr(0, 25), "595.276 x 841.89 pts (A4)");
    const std::string heading =
        "#   Clone            Initial     T-Corr.     B.-Corr.    Times fold";
    const std::vector<std::string> first = trimmed_lines(pdf_text(path, 1));
    ASSERT_GT(first.size(), 8u);
    EXPECT_EQ(single_spaced(first[1]), "\u2551 ASSAY1.VRF \u2551");
    // (Word by word: pdftotext reckons the columns of each page afresh.)
    EXPECT_EQ(single_spaced(first[6]), single_spaced(heading));
    EXPECT_EQ(single_spaced(first[8]), "1. basal 200.00 250.00 200.00 1.00");
    const std::string chart = pdf_text(path, 2);
    EXPECT_NE(chart.find("HeLa \u00B7 CMV-CAT"), std::string::npos) << chart;
    EXPECT_NE(chart.find("fold over basal"), std::string::npos) << chart;
    EXPECT_GT(ink_on_page(path, 2), 0.002);  // the bars, drawn
    const std::vector<std::string> third = trimmed_lines(pdf_text(path, 3));
    const std::vector<std::string> fourth = trimmed_lines(pdf_text(path, 4));
    ASSERT_GT(third.size(), 8u);
    ASSERT_GT(fourth.size(), 3u);
    EXPECT_EQ(single_spaced(third[1]), "\u2551 hundred.vrf \u2551");
    EXPECT_EQ(single_spaced(third[6]), single_spaced(heading));
    EXPECT_EQ(third[8].substr(0, 9), "1. clone ");
    // The table goes on under its heading, from the row after the last of page 3.
    EXPECT_EQ(single_spaced(fourth[0]), single_spaced(heading));
    const std::string last_on_third = third.back();
    const int next = std::stoi(last_on_third.substr(0, last_on_third.find('.'))) + 1;
    EXPECT_EQ(fourth[2].substr(0, fourth[2].find(' ')), std::to_string(next) + ".");
    EXPECT_EQ(single_spaced(fourth[fourth.size() - 3]).substr(0, 15), "100. clone 100 ");
    // Under each table, as under the text report's, the volumes behind the factor.
    const std::string volumes =
        "Correction factor from toluene 500 \u00B5l added, 400 \u00B5l removed (built-in)";
    EXPECT_EQ(single_spaced(first.back()), volumes);
    EXPECT_EQ(single_spaced(fourth.back()), volumes);
    EXPECT_NE(pdf_text(path, 5).find("fold over clone 1"), std::string::npos);
}

TEST_F(ReportPdfCommandTest, MetadataNamesTheFilesVornAndWhen) {
    ASSERT_EQ(run_vorn({"report", "--format", "pdf", "-o", "out.pdf", "ASSAY1.VRF", "hundred.vrf"})
                  .status,
              0);
    const std::string path = directory + "/out.pdf";
    EXPECT_EQ(pdf_info(path, "Title"), "ASSAY1.VRF, hundred.vrf");
    EXPECT_EQ(pdf_info(path, "Creator"), std::string("vorn ") + kVornVersion);
    const std::string created = pdf_info(path, "CreationDate");
    EXPECT_TRUE(std::regex_match(created, std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-9:]{8}Z")))
        << created;
}

TEST_F(ReportPdfCommandTest, NotOntoATerminalButIntoAPipe) {
    std::ostringstream out;
    std::ostringstream err;
    bool terminal = true;
    CommandIo io{out, err, [](std::string&) { return false; }, [&terminal] { return terminal; }};
    EXPECT_EQ(run_command_line({"report", "--format", "pdf", "ASSAY1.VRF"}, io), 64);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "vorn: a PDF is not shown on a terminal: name a file with -o FILE.pdf\n");
    // A file named while the terminal is standard output, and standard output that is a pipe.
    EXPECT_EQ(run_command_line({"report", "--format", "pdf", "-o", "a.pdf", "ASSAY1.VRF"}, io), 0);
    EXPECT_EQ(read_file("a.pdf").substr(0, 5), "%PDF-");
    terminal = false;
    EXPECT_EQ(run_command_line({"report", "--format", "pdf", "ASSAY1.VRF"}, io), 0);
    EXPECT_EQ(out.str().substr(0, 5), "%PDF-");
    // Text goes to a terminal as ever.
    terminal = true;
    EXPECT_EQ(run_command_line({"report", "ASSAY1.VRF"}, io), 0);
}

TEST_F(ReportPdfCommandTest, OnlyTheReportIsTypeset) {
    const CommandRun run = run_vorn({"summary", "--format", "pdf", "-o", "s.pdf", "ASSAY1.VRF"});
    EXPECT_EQ(run.status, 64);
    EXPECT_FALSE(file_present("s.pdf"));
}

// The PDF goes by the rules of every output: never over one of its inputs, whatever its
// name (VORN's own data files are kept anyway).
TEST_F(ReportPdfCommandTest, NeverOverAnInput) {
    write_results("assay.dat", worked_example_assay());
    const std::string before = read_file("assay.dat");
    const CommandRun run = run_vorn({"report", "--format", "pdf", "-o", "assay.dat", "assay.dat"});
    EXPECT_EQ(run.status, 73) << run.err;
    EXPECT_EQ(read_file("assay.dat"), before);
}

TEST_F(ReportPdfCommandTest, DamagedFileWritesNoPdf) {
    write_file("broken.vrf", "not a results file\r\n");
    const CommandRun run =
        run_vorn({"report", "--format", "pdf", "-o", "out.pdf", "ASSAY1.VRF", "broken.vrf"});
    EXPECT_EQ(run.status, 65);
    EXPECT_FALSE(file_present("out.pdf"));
}

}  // namespace
