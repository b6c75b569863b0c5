// VORN's batch commands (report, summary, import, chart): they work on the same files as the
// full-screen program, never start the terminal and never write defaults.vrn.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Where a command's data and messages go, and where "-" reads from: the real streams in the
// program, strings in the tests.
struct CommandIo {
    std::ostream& out;
    std::ostream& err;
    // Reads standard input whole; false when that fails or it holds more than 1 MiB (then
    // with more than 1 MiB of it in the bytes).
    std::function<bool(std::string&)> read_input;
    // True when standard output is a terminal; not set: it is not.
    std::function<bool()> out_is_terminal = {};
};

// The exit statuses of the commands (those of sysexits.h).
enum ExitStatus : int {
    kExitDone = 0,
    kExitUsage = 64,         // a wrong command line
    kExitDataError = 65,     // a damaged or unusable input
    kExitNoInput = 66,       // an input that cannot be opened
    kExitCannotCreate = 73,  // an output that cannot be created, or exists without --force
    kExitIoError = 74,       // reading or writing failed
    // A fault of VORN's own: an exception that no command expected.
    kExitInternalError = 70,
};

// Runs the command line after the program's name ({"report", "--format", "csv", "a.vrf"}).
int run_command_line(const std::vector<std::string>& arguments, CommandIo& io);

// The same for the process: the real standard streams, for main().
int run_command_line(int argc, char** argv);
