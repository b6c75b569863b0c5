// The printed report through the real printer layer and libcups.
//
// PrivateCupsTest runs only under tests/cups/private_cups_print.sh, which starts a private
// CUPS server with a raw queue, names its directory in VORN_PRIVATE_CUPS and compares what
// the queue's device received with the report fixture.
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/printer.h"
#include "reports/reports.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "support/harness.h"

namespace {

// The data set of tests/fixtures/report/worked_example.prn.
void worked_example() {
    std::snprintf(ds.filename_out, sizeof ds.filename_out, "ASSAY1.VRF");
    std::snprintf(ds.cell_line, sizeof ds.cell_line, "HeLa");
    std::snprintf(ds.cat_target, sizeof ds.cat_target, "CMV-CAT");
    ds.blank_counts = 40.0;
    const char* names[] = {"basal", "induced", "low", "half"};
    const double counts[] = {200.0, 680.0, 24.0, 120.0};
    for (int i = 1; i <= 4; ++i) {
        std::snprintf(ds.sample_name[i], sizeof ds.sample_name[i], "%s", names[i - 1]);
        ds.init_counts[i] = counts[i - 1];
    }
    ds.basal_level = 1;
    ds.saved_yes = 1;
}

class CupsReportTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        printer_print_into(nullptr);
        restore_screen();
        worked_example();
    }

    // Runs the command and measures how long the user waits for its end or its dialog.
    RunResult timed_print(double& seconds) {
        const auto start = std::chrono::steady_clock::now();
        const RunResult result = run(send_to_printer);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return result;
    }

    static void expect_printer_dialog() {
        EXPECT_EQ(screen_text(25, 11, 30), "Your printer is not responding");
        EXPECT_EQ(screen_text(28, 12, 25), "Fix it and then try again");
        EXPECT_EQ(screen_text(29, 14, 23), "Press ENTER to continue");
        EXPECT_EQ(screen_background(25, 11), kRed);
    }
};

TEST_F(CupsReportTest, NoServerShowsThePrinterDialogAtOnce) {
    const std::string socket = directory + "/no-cups-here.sock";
    const char* previous = std::getenv("CUPS_SERVER");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("CUPS_SERVER", socket.c_str(), 1);
    double seconds = 0.0;
    const RunResult result = timed_print(seconds);
    if (previous != nullptr) {
        setenv("CUPS_SERVER", saved.c_str(), 1);
    } else {
        unsetenv("CUPS_SERVER");
    }
    ASSERT_TRUE(result.waiting);  // the dialog waits for ENTER
    expect_printer_dialog();
    EXPECT_EQ(ds.fp4, nullptr);
    EXPECT_LT(seconds, 3.0);
    RecordProperty("seconds_to_dialog", std::to_string(seconds));
}

class PrivateCupsTest : public CupsReportTest {
  protected:
    void SetUp() override {
        CupsReportTest::SetUp();
        if (std::getenv("VORN_PRIVATE_CUPS") == nullptr) {
            GTEST_SKIP() << "runs under tests/cups/private_cups_print.sh";
        }
    }
};

TEST_F(PrivateCupsTest, PrintsTheReportThroughTheDefaultQueue) {
    double seconds = 0.0;
    const RunResult result = timed_print(seconds);
    EXPECT_FALSE(result.waiting) << screen_dump();
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(screen_text(25, 11, 30), std::string(30, ' '));  // no dialog
    EXPECT_EQ(ds.fp4, nullptr);
    EXPECT_LT(seconds, 1.0);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");  // libcups left the numbers alone
    std::printf("report sent to the private CUPS server in %.3f s\n", seconds);
}

TEST_F(PrivateCupsTest, StoppedOrRejectingQueueShowsThePrinterDialog) {
    double seconds = 0.0;
    const RunResult result = timed_print(seconds);
    ASSERT_TRUE(result.waiting);
    expect_printer_dialog();
    EXPECT_EQ(ds.fp4, nullptr);
    EXPECT_LT(seconds, 1.0);
}

}  // namespace
