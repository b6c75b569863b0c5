// The real terminal as VORN's console backend, on ncursesw.
#pragma once

#include "platform/console.h"

// Takes over the terminal (raw keys, alternate screen, hidden cursor, colours) and returns
// the backend to attach; nullptr, with a message on standard error, when standard input and
// output are not a terminal that can be used.
ConsoleBackend* terminal_start();
// Puts the terminal back as the user had it. Safe to call more than once.
void terminal_stop();

// Called once when SIGTERM, SIGHUP (or a terminal that has gone) or SIGINT asks VORN to
// end, in the program's own flow at the wait where it is noticed and never inside the
// signal handler; the program then ends through program_exit(). The place to keep what
// must not be lost. The screen can still be drawn and waited on, but no key can be read.
extern void (*terminal_on_termination)();
// After terminal_stop(): when a signal ended VORN, dies of that signal now, so that
// whoever started VORN sees why it ended. Returns when no signal did.
void terminal_end_by_signal();
