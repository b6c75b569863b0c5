// How a run of the full-screen program ended, as the main flow handles it: the exit status,
// what to say on standard error, and the unsaved assay kept in a recovery file when VORN
// did not end by its own choice.
#pragma once

#include <functional>
#include <string>

// An exception that no part of VORN should let through ends it with this status.
constexpr int kStatusInternalError = 70;
constexpr int kStatusBySignal = 128;

struct ProgramEnd {
    int status = 0;
    // For standard error once the terminal is back; one line each, empty when none.
    std::string message;
    std::string recovery_message;
    // The signal VORN is to die of once the terminal is back, or 0.
    int signal_number = 0;
};

// Runs `program` (vorn_main) to its end, however it ends: its own return or fatal error
// (nothing is kept, as the fatal error says), a request to end from outside (a signal, a
// lost terminal, ESC at the notice of a too small terminal) or any exception at all (the
// unsaved assay is kept in a recovery file first). Files left open are closed.
ProgramEnd run_to_end(const std::function<int()>& program);
