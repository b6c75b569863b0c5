// The real terminal as VORN's console backend, on ncursesw.
#pragma once

#include "platform/console.h"

// Takes over the terminal (raw keys, alternate screen, hidden cursor, colours) and returns
// the backend to attach; nullptr, with a message on standard error, when standard input and
// output are not a terminal that can be used.
ConsoleBackend* terminal_start();
// Puts the terminal back as the user had it. Safe to call more than once.
void terminal_stop();
