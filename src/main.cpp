// VORN: works up the counts of a CAT reporter assay.
#include <cstdio>
#include <cstring>

#include "commands/commands.h"
#include "files/results_files.h"
#include "platform/program_exit.h"
#include "platform/terminal.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "vorn_version.h"

namespace {

std::string recovered_file;

// When the terminal goes away or VORN is told to stop, an unsaved data set is kept in a
// recovery file (RECOV001.VRF and on) rather than lost; loading it gives the data set back.
void keep_unsaved_data_set() {
    close_open_files();
    char name[kFileNameSize];
    if (save_recovery_file(name, sizeof name)) {
        recovered_file = name;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // "vorn --version" (or -V) names the version and does nothing else: no screen, no files.
    if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
        std::printf("vorn %s\n", kVornVersion);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Any other arguments are a batch command, which never starts the terminal.
    if (argc > 1) {
        return run_command_line(argc, argv);
    }
    terminal_on_termination = keep_unsaved_data_set;
    ConsoleBackend* terminal = terminal_start();
    if (terminal == nullptr) {
        return 2;
    }
    con_attach(terminal);
    int status = 0;
    std::string message;
    try {
        status = vorn_main();
    } catch (const ProgramExit& exit) {
        status = exit.status;
        message = exit.message;
    }
    close_open_files();
    terminal_stop();
    if (!message.empty()) {
        std::fprintf(stderr, "vorn: %s\n", message.c_str());
    }
    if (!recovered_file.empty()) {
        std::fprintf(stderr, "vorn: the unsaved assay was kept in %s\n", recovered_file.c_str());
    }
    terminal_end_by_signal();
    return status;
}
