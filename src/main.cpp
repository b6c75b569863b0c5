// VORN: works up the counts of a CAT reporter assay.
#include <cstdio>

#include "platform/program_exit.h"
#include "platform/terminal.h"
#include "shell/dataset.h"
#include "shell/shell.h"

int main() {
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
    terminal_end_by_signal();
    return status;
}
