// The signals that matter while VORN's screen is up: a request to end (SIGTERM, SIGHUP,
// SIGINT), a new terminal size (SIGWINCH), and the crash signals.
#pragma once

#include <cstddef>
#include <ctime>

struct termios;

// Installs the handlers, before the terminal library starts so that it leaves these
// signals to VORN. Ending and resizing only set a flag that the waits below notice; a
// crash dies of its signal as it would have without VORN's handler.
void install_terminal_signals();
// From now on a crash first puts the terminal back: `shell_modes` for the line settings,
// and `reset_bytes` written out for the rest.
void arm_crash_reset(const char* reset_bytes, std::size_t length, const termios& shell_modes);
// Back to the dispositions VORN found; a request to end that arrived stays noted.
void remove_terminal_signals();

// The signal that asked VORN to end, or 0.
int termination_signal();
// Notes that the terminal has gone, which ends VORN as a SIGHUP does.
void note_hang_up();
// True once after the terminal changed its size.
bool take_resize();
// Notes a change of size again, for a wait that had to take it before it could be followed.
void note_resize();

enum class WaitResult { kInput, kTimeout, kSignal };
// Sleeps until a byte can be read from `fd` (none when fd < 0), the timeout passes (never
// when it is nullptr), or one of the signals above arrives. A signal that came just before
// the call is not missed: they stay blocked from the test of the flags until the sleep.
WaitResult wait_for_terminal(int fd, const timespec* timeout);

// The monotonic clock the waits count with.
timespec monotonic_now();
long milliseconds_between(const timespec& from, const timespec& to);
