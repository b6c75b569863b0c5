// vorn report --format pdf: every file's report from a new page with its chart after it,
// a long table continued under its heading, the metadata, and no PDF onto a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>  // posix_openpt
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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

// What a pseudo-terminal's programs write to it, read from its master side as it comes (so
// that a writer is never blocked on a full terminal).
class TerminalReader {
  public:
    TerminalReader() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            name_ = ptsname(master_);
            reader_ = std::thread([this] { read_until_stopped(); });
        }
    }
    ~TerminalReader() {
        stop_ = true;
        if (reader_.joinable()) {
            reader_.join();
        }
        close(master_);
    }
    const std::string& name() const { return name_; }
    // Everything written so far, taken away.
    std::string take() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(bytes_, std::string());
    }

  private:
    void read_until_stopped() {
        while (!stop_) {
            pollfd ready{master_, POLLIN, 0};
            if (poll(&ready, 1, 5) == 1 && (ready.revents & POLLIN) != 0) {
                char buffer[4096];
                const ssize_t n = read(master_, buffer, sizeof buffer);
                if (n > 0) {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    bytes_.append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
    }
    int master_ = -1;
    std::string name_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string bytes_;
    std::thread reader_;
};

// A terminal named as the output (its device, or a link to it named like a picture) is a
// terminal all the same: a PDF or a PNG never reaches it, and nothing is written into it.
TEST_F(ReportPdfCommandTest, NotOntoATerminalNamedAsTheOutput) {
    TerminalReader screen;
    const std::string terminal = screen.name();
    ASSERT_FALSE(terminal.empty());
    ASSERT_EQ(symlink(terminal.c_str(), "screen.pdf"), 0);
    ASSERT_EQ(symlink(terminal.c_str(), "screen.png"), 0);
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"report", "--format", "pdf", "-o", terminal, "ASSAY1.VRF"},
         "vorn: " + terminal +
             ": a PDF is not shown on a terminal: name a file with -o FILE.pdf\n"},
        {{"report", "--format", "pdf", "-o", "screen.pdf", "ASSAY1.VRF"},
         "vorn: screen.pdf: a PDF is not shown on a terminal: name a file with -o FILE.pdf\n"},
        {{"chart", "-o", "screen.pdf", "ASSAY1.VRF"},
         "vorn: screen.pdf: a PDF is not shown on a terminal: name a file with -o FILE.pdf\n"},
        {{"chart", "--summary", "-o", "screen.png", "ASSAY1.VRF"},
         "vorn: screen.png: a PNG is not shown on a terminal: name a file with -o FILE.png\n"},
    };
    for (const Case& c : cases) {
        const CommandRun run = run_vorn(c.arguments);
        EXPECT_EQ(run.status, 64) << c.arguments[3];
        EXPECT_EQ(run.err, c.error);
        // Written before the command ended, if at all: nothing was.
        EXPECT_EQ(screen.take(), "") << c.arguments[3];
    }
    // Text and an SVG are text: they go to a terminal as ever.
    EXPECT_EQ(run_vorn({"report", "-o", terminal, "ASSAY1.VRF"}).status, 0);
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
