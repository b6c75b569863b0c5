#include "platform/terminal_signals.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kEndCount = sizeof kEndSignals / sizeof kEndSignals[0];
constexpr int kCrashCount = sizeof kCrashSignals / sizeof kCrashSignals[0];

volatile std::sig_atomic_t asked_to_end = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t screen_up = 0;

// What a crash writes to put the terminal back. Filled before the handlers go in and
// only read by them.
char crash_reset[512];
std::size_t crash_reset_length = 0;
struct termios crash_shell_modes;

struct sigaction previous_end[kEndCount];
struct sigaction previous_crash[kCrashCount];
struct sigaction previous_winch;

void on_end_request(int signal_number) {
    if (asked_to_end == 0) {
        asked_to_end = signal_number;
    }
}

void on_resize(int) {
    resized = 1;
}

// endwin() is not async-signal-safe, and a crash may have left the heap, stdio or
// ncurses itself half-way through an update: calling into them here could hang or crash
// again with the terminal still raw. tcsetattr() and write() are safe, and the bytes
// were worked out from the terminal's description while all was well.
void on_crash(int signal_number) {
    if (screen_up != 0) {
        screen_up = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &crash_shell_modes);
        const ssize_t ignored = write(STDOUT_FILENO, crash_reset, crash_reset_length);
        static_cast<void>(ignored);
    }
    for (int i = 0; i < kCrashCount; ++i) {
        if (kCrashSignals[i] == signal_number) {
            sigaction(signal_number, &previous_crash[i], nullptr);
        }
    }
    // Blocked while this handler runs, the signal strikes again as soon as it returns,
    // with the disposition VORN found (a fault would also strike again by itself).
    raise(signal_number);
}

void install(int signal_number, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Restarting keeps file and printer calls undisturbed; the waits use ppoll(), which a
    // signal always interrupts.
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, previous);
}

sigset_t waking_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : kEndSignals) {
        sigaddset(&set, signal_number);
    }
    sigaddset(&set, SIGWINCH);
    return set;
}

}  // namespace

void install_terminal_signals() {
    screen_up = 0;
    for (int i = 0; i < kEndCount; ++i) {
        install(kEndSignals[i], on_end_request, &previous_end[i]);
        if (previous_end[i].sa_handler == SIG_IGN) {
            // Started to ignore it (nohup, a background job): keep it so. A terminal that
            // goes away still ends VORN through the hang-up that its wait sees.
            sigaction(kEndSignals[i], &previous_end[i], nullptr);
        }
    }
    install(SIGWINCH, on_resize, &previous_winch);
    for (int i = 0; i < kCrashCount; ++i) {
        install(kCrashSignals[i], on_crash, &previous_crash[i]);
    }
}

void arm_crash_reset(const char* reset_bytes, std::size_t length, const termios& shell_modes) {
    crash_reset_length = length < sizeof crash_reset ? length : sizeof crash_reset;
    std::memcpy(crash_reset, reset_bytes, crash_reset_length);
    crash_shell_modes = shell_modes;
    screen_up = 1;
}

void remove_terminal_signals() {
    screen_up = 0;
    for (int i = 0; i < kCrashCount; ++i) {
        sigaction(kCrashSignals[i], &previous_crash[i], nullptr);
    }
    sigaction(SIGWINCH, &previous_winch, nullptr);
    for (int i = 0; i < kEndCount; ++i) {
        sigaction(kEndSignals[i], &previous_end[i], nullptr);
    }
}

int termination_signal() {
    return asked_to_end;
}

void note_hang_up() {
    on_end_request(SIGHUP);
}

bool take_resize() {
    if (resized == 0) {
        return false;
    }
    resized = 0;
    return true;
}

void note_resize() {
    resized = 1;
}

WaitResult wait_for_terminal(int fd, const timespec* timeout) {
    const sigset_t waking = waking_signals();
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &waking, &previous);
    WaitResult result = WaitResult::kSignal;
    if (asked_to_end == 0 && resized == 0) {
        struct pollfd input {
            fd, POLLIN, 0
        };
        const int ready = ppoll(fd >= 0 ? &input : nullptr, fd >= 0 ? 1 : 0, timeout, &previous);
        if (ready == 0) {
            result = WaitResult::kTimeout;
        } else if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            note_hang_up();
        } else if (ready > 0) {
            result = WaitResult::kInput;
        }
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return result;
}

timespec monotonic_now() {
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time;
}

long milliseconds_between(const timespec& from, const timespec& to) {
    return (to.tv_sec - from.tv_sec) * 1000L + (to.tv_nsec - from.tv_nsec) / 1000000L;
}
