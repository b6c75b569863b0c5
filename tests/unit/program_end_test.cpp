// How a run of the program ends, as main() handles it: the status, what is said on
// standard error, and the unsaved assay kept whenever VORN did not end by its own choice.
#include "shell/program_end.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/program_exit.h"
#include "shell/dataset.h"
#include "support/data_sets.h"
#include "support/failing_file_system.h"
#include "support/harness.h"

namespace {

class ProgramEndTest : public VornTest {
  protected:
    // The program as it stands when it is ended: a typed assay not yet saved.
    static ProgramEnd end_unsaved_by(void (*ending)()) {
        return run_to_end([ending] {
            fill_one_unsaved_sample();
            ending();
            return 0;
        });
    }
};

const std::string kKept = "the unsaved assay was kept in RECOV001.VRF";

TEST_F(ProgramEndTest, AnyExceptionKeepsTheAssayAndEndsWithAnError) {
    const ProgramEnd standard = end_unsaved_by([] { throw std::runtime_error("vector::at"); });
    EXPECT_EQ(standard.status, kStatusInternalError);
    EXPECT_EQ(standard.message, "stopped by an internal error (vector::at)");
    EXPECT_EQ(standard.recovery_message, kKept);
    EXPECT_EQ(standard.signal_number, 0);
    EXPECT_NE(read_file("RECOV001.VRF").find("BEGINHERESAMPLES\r\ns1\r\n250.000000\r\n"),
              std::string::npos);

    const ProgramEnd other = end_unsaved_by([] { throw 42; });
    EXPECT_EQ(other.status, kStatusInternalError);
    EXPECT_EQ(other.message, "stopped by an internal error (an exception of unknown type)");
    EXPECT_EQ(other.recovery_message, "the unsaved assay was kept in RECOV002.VRF");
}

TEST_F(ProgramEndTest, ASignalKeepsTheAssayAndEndsByThatSignal) {
    const ProgramEnd end = end_unsaved_by([] { throw EndRequest{SIGTERM}; });
    EXPECT_EQ(end.signal_number, SIGTERM);
    EXPECT_EQ(end.status, kStatusBySignal + SIGTERM);
    EXPECT_EQ(end.message, "");
    EXPECT_EQ(end.recovery_message, kKept);
    EXPECT_TRUE(file_present("RECOV001.VRF"));
}

TEST_F(ProgramEndTest, EscAtTheNoticeOfATooSmallTerminalKeepsTheAssayAndEndsWithStatus0) {
    const ProgramEnd end = end_unsaved_by([] { throw EndRequest{0}; });
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.signal_number, 0);
    EXPECT_EQ(end.recovery_message, kKept);
}

// The fatal file error keeps nothing, as its message says; a saved assay needs no keeping.
TEST_F(ProgramEndTest, NothingIsKeptAfterAFatalErrorOrForASavedAssay) {
    const ProgramEnd fatal = end_unsaved_by([] { program_exit(1, "the message"); });
    EXPECT_EQ(fatal.status, 1);
    EXPECT_EQ(fatal.message, "the message");
    EXPECT_EQ(fatal.recovery_message, "");

    const ProgramEnd saved = run_to_end([] {
        fill_one_unsaved_sample();
        ds.saved_yes = 1;
        throw EndRequest{SIGHUP};
        return 0;
    });
    EXPECT_EQ(saved.signal_number, SIGHUP);
    EXPECT_EQ(saved.recovery_message, "");
    EXPECT_EQ(directory_names(), std::set<std::string>{});
}

// A signal with the assay nowhere to go: standard error says so, and why, in place of
// silence.
TEST_F(ProgramEndTest, AnAssayThatCannotBeKeptIsNeverLostSilently) {
    const char* saved_state = std::getenv("XDG_STATE_HOME");
    const std::string state = saved_state != nullptr ? saved_state : "";
    const char* saved_tmp = std::getenv("TMPDIR");
    const std::string tmp = saved_tmp != nullptr ? saved_tmp : "";
    write_file("blocker", "");
    setenv("XDG_STATE_HOME", (directory + "/blocker").c_str(), 1);
    setenv("TMPDIR", (directory + "/blocker").c_str(), 1);
    for (int number = 1; number <= 999; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "RECOV%03d.VRF", number);
        write_file(name, "taken");
    }
    const ProgramEnd end = end_unsaved_by([] { throw EndRequest{SIGTERM}; });
    saved_state != nullptr ? setenv("XDG_STATE_HOME", state.c_str(), 1)
                           : unsetenv("XDG_STATE_HOME");
    saved_tmp != nullptr ? setenv("TMPDIR", tmp.c_str(), 1) : unsetenv("TMPDIR");
    EXPECT_EQ(end.status, kStatusBySignal + SIGTERM);
    EXPECT_EQ(end.recovery_message,
              "the unsaved assay could not be kept: the current directory: RECOV001.VRF to "
              "RECOV999.VRF are all taken; " +
                  directory + "/blocker/vorn: cannot be made (Not a directory); " + directory +
                  "/blocker: cannot be made (Not a directory)");
}

TEST_F(ProgramEndTest, TheProgramsOwnEndIsItsStatus) {
    const ProgramEnd end = run_to_end([] { return 0; });
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.message, "");
    EXPECT_EQ(end.recovery_message, "");
}

// The recovery file is in place but its directory could not be synced: it is named, and
// standard error says it may not survive a power cut.
TEST_F(ProgramEndTest, ARecoveryFileNotConfirmedByTheDiskIsNamedWithTheWarning) {
    FailingFileSystem watching(0);
    file_system_attach(&watching);
    end_unsaved_by([] { throw EndRequest{SIGTERM}; });
    file_system_attach(nullptr);
    const auto& calls = watching.calls();
    const auto sync_directory = std::find(calls.begin(), calls.end(), "sync_directory");
    ASSERT_NE(sync_directory, calls.end());
    std::remove("RECOV001.VRF");
    const int step = static_cast<int>(
        std::count_if(calls.begin(), sync_directory + 1,
                      [](const std::string& call) { return call.rfind("open ", 0) != 0; }));
    FailingFileSystem failing(step);
    file_system_attach(&failing);
    const ProgramEnd end = end_unsaved_by([] { throw EndRequest{SIGTERM}; });
    file_system_attach(nullptr);
    EXPECT_STREQ(failing.failed_call(), "sync_directory");
    EXPECT_EQ(end.recovery_message,
              kKept + " (the disk did not confirm it: it may not survive a power cut)");
    EXPECT_TRUE(file_present("RECOV001.VRF"));
}

}  // namespace
