// The real terminal as VORN's console backend, on ncursesw.
#pragma once

#include "platform/console.h"

// The terminal taken over for VORN's screen (raw keys, alternate screen, hidden cursor,
// colours), and given back as the user had it when the session stops: explicitly, or when
// the object goes, so also when an exception leaves the scope that owns it.
class TerminalSession {
  public:
    // Takes over standard input and output. When they are not a terminal that can be used
    // (no terminal, an unknown one, one that cannot move its cursor), says why on standard
    // error and does not start.
    TerminalSession();
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool started() const { return started_; }
    // The backend to attach to the console while the session is started.
    ConsoleBackend* backend();
    // Leaves the screen cleared in the terminal's own colours, the cursor shown, and the
    // terminal as it was. Safe to call more than once.
    void stop();

  private:
    bool started_ = false;
};

// After the session has stopped: dies of `signal_number` (when not 0), so that whoever
// started VORN sees why it ended.
void end_by_signal(int signal_number);
