// The one way VORN ends before main() returns: an exception that unwinds to main(), which
// closes what is open, puts the terminal back and leaves with the status. Tests catch it
// to see the status the program would have ended with.
#pragma once

#include <string>

struct ProgramExit {
    int status;
    // A message to repeat on standard error once the terminal is back, so that it stays
    // visible after the screen is gone. Empty for an ordinary end.
    std::string message;
};

[[noreturn]] void program_exit(int status, const std::string& message = std::string());
