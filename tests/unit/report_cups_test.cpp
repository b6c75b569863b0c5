// The printed report through the real printer layer and libcups.
//
// PrivateCupsTest runs only under tests/cups/private_cups_print.sh, which starts a private
// CUPS server with a raw queue, names its directory in VORN_PRIVATE_CUPS and compares what
// the queue's device received with the report fixture.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer_cups.h"
#include "reports/reports.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "support/data_sets.h"
#include "support/harness.h"

namespace {

// The data set of tests/fixtures/report/worked_example.prn.
void worked_example() {
    std::snprintf(ds.filename_out, sizeof ds.filename_out, "ASSAY1.VRF");
    fill_worked_example();
    ds.saved_yes = 1;
}

class CupsReportTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        printer_attach(&cups);
        restore_screen();
        worked_example();
    }
    void TearDown() override {
        printer_attach(nullptr);
        VornTest::TearDown();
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

    CupsPrinter cups;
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

// A CUPS server's socket that listens and never answers: a client that connects stays in
// its queue, where the test sees it.
class SilentServer {
  public:
    explicit SilentServer(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        listening_ = fd_ >= 0 &&
                     bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     listen(fd_, 4) == 0;
    }
    ~SilentServer() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool listening() const { return listening_; }
    bool was_asked() const {
        pollfd waiting{fd_, POLLIN, 0};
        return poll(&waiting, 1, 0) == 1;
    }

  private:
    int fd_;
    bool listening_ = false;
};

// libcups is loaded when the first report is printed. Where it cannot be loaded, or the
// library found lacks a function VORN calls, the user is told at once, as for a printer
// that does not answer, and no server is asked.
class UnloadableCupsTest : public CupsReportTest,
                           public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        CupsReportTest::SetUp();
        const char* previous = std::getenv("CUPS_SERVER");
        had_server_ = previous != nullptr;
        previous_server_ = had_server_ ? previous : "";
    }
    void TearDown() override {
        if (had_server_) {
            setenv("CUPS_SERVER", previous_server_.c_str(), 1);
        } else {
            unsetenv("CUPS_SERVER");
        }
        CupsReportTest::TearDown();
    }

  private:
    bool had_server_ = false;
    std::string previous_server_;
};

TEST_P(UnloadableCupsTest, ShowsThePrinterDialogWithoutAskingTheServer) {
    const std::string socket = directory + "/cups.sock";
    const SilentServer server(socket);
    ASSERT_TRUE(server.listening());
    setenv("CUPS_SERVER", socket.c_str(), 1);
    CupsPrinter unloadable(GetParam());
    printer_attach(&unloadable);
    const RunResult result = run(send_to_printer);
    ASSERT_TRUE(result.waiting);
    expect_printer_dialog();
    EXPECT_EQ(ds.fp4, nullptr);
    EXPECT_FALSE(server.was_asked());
}

INSTANTIATE_TEST_SUITE_P(MissingOrNotLibcups, UnloadableCupsTest,
                         ::testing::Values("libcups-not-installed.so.2", "libc.so.6"));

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

namespace {

// What a queue says it takes, and what VORN sends it.
struct QueueCase {
    bool raw_queue;
    std::vector<std::string> formats;
    std::optional<DocumentFormat> sent;
};

TEST(CupsDocumentFormat, RawBytesForRawQueuesPdfForTheOthersNothingWhereNeither) {
    const std::vector<QueueCase> cases = {
        // A raw queue ("Local Raw Printer") prints the bytes as they come, whatever it lists.
        {true, {"application/octet-stream"}, DocumentFormat::kRaw},
        {true, {"application/pdf", "application/octet-stream"}, DocumentFormat::kRaw},
        {true, {}, DocumentFormat::kRaw},
        // A queue with a driver or a driverless printer behind it: PDF, which CUPS converts.
        {false,
         {"application/octet-stream", "application/pdf", "image/pwg-raster"},
         DocumentFormat::kPdf},
        {false, {"application/pdf"}, DocumentFormat::kPdf},
        {false, {"application/vnd.cups-raw", "application/pdf"}, DocumentFormat::kPdf},
        // Raw jobs but no PDF: the bytes.
        {false, {"application/vnd.cups-raw"}, DocumentFormat::kRaw},
        {false, {"application/octet-stream", "text/plain"}, DocumentFormat::kRaw},
        // Neither: nothing is sent (the printer dialog).
        {false, {"image/pwg-raster", "image/urf", "image/jpeg"}, std::nullopt},
        {false, {}, std::nullopt},
    };
    for (const QueueCase& queue : cases) {
        std::string listed;
        for (const std::string& format : queue.formats) {
            listed += format + " ";
        }
        EXPECT_EQ(document_format_for(queue.raw_queue, queue.formats), queue.sent)
            << (queue.raw_queue ? "raw queue: " : "queue: ") << listed;
    }
}

}  // namespace
