// VORN: works up the counts of a CAT reporter assay.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "commands/commands.h"
#include "platform/console.h"
#include "platform/printer_cups.h"
#include "platform/terminal.h"
#include "shell/program_end.h"
#include "shell/shell.h"
#include "vorn_version.h"

namespace {

// VORN cannot start its screen here: not a terminal, or one it cannot use.
constexpr int kStatusNoTerminal = 2;

void say(const std::string& message) {
    if (!message.empty()) {
        std::fprintf(stderr, "vorn: %s\n", message.c_str());
    }
}

// A standard stream that is closed gets /dev/null opened the wrong way round in its place:
// reading or writing it fails as before, but no file VORN opens later can take its number
// and receive what was meant for the stream (a message written into a results file).
void occupy_closed_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        }
    }
}

// "vorn --version": the version on standard output, and status 74 with a message when it
// cannot be written there.
int show_version() {
    std::printf("vorn %s\n", kVornVersion);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "vorn: standard output cannot be written\n");
        return kExitIoError;
    }
    return 0;
}

// A batch command; an exception that escapes it is still a message and an exit status.
int run_batch_command(int argc, char** argv) {
    try {
        return run_command_line(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorn: stopped by an internal error (%s)\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "vorn: stopped by an internal error\n");
    }
    return kExitInternalError;
}

// The full-screen program, from taking over the terminal to giving it back. The terminal
// session puts the terminal back whichever way this function is left.
int run_full_screen() {
    TerminalSession terminal;
    if (!terminal.started()) {
        return kStatusNoTerminal;
    }
    CupsPrinter printer;
    printer_attach(&printer);
    con_attach(terminal.backend());
    const ProgramEnd end = run_to_end(vorn_main);
    printer_attach(nullptr);
    terminal.stop();
    // Said once the screen is gone, so that it stays to be read.
    say(end.message);
    say(end.recovery_message);
    end_by_signal(end.signal_number);
    return end.status;
}

}  // namespace

int main(int argc, char** argv) {
    occupy_closed_standard_streams();
    // "vorn --version" (or -V) names the version and does nothing else: no screen, no files.
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
        return show_version();
    }
    // Any other arguments are a batch command, which never starts the terminal.
    if (argc > 1) {
        return run_batch_command(argc, argv);
    }
    try {
        return run_full_screen();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorn: stopped by an internal error (%s)\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "vorn: stopped by an internal error\n");
    }
    return kStatusInternalError;
}
