// Placeholder until the ncurses backend lands.
#include "platform/terminal.h"

#include <cstdio>

ConsoleBackend* terminal_start() {
    std::fputs("vorn: no terminal backend yet\n", stderr);
    return nullptr;
}

void terminal_stop() {}
