// The ways VORN ends before main() returns: exceptions that unwind to main(), which closes
// what is open, puts the terminal back and leaves with the status. Tests catch them to see
// how the program would have ended.
#pragma once

#include <string>

// The program's own end: the fatal file error and the like.
struct ProgramExit {
    int status;
    // A message to repeat on standard error once the terminal is back, so that it stays
    // visible after the screen is gone. Empty for an ordinary end.
    std::string message;
};

[[noreturn]] void program_exit(int status, const std::string& message = std::string());

// An end asked for from outside the program's flow, brought out of the wait for a key (or
// a timed wait) where it was noticed: a termination signal, a terminal that went away
// (SIGHUP), or ESC at the notice of a terminal too small for the screen (signal 0). What
// is unsaved is kept before VORN ends.
struct EndRequest {
    int signal_number;
};
