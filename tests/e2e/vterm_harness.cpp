/*
 * Runs a program in a pseudo-terminal and plays both the terminal and the user for it, with
 * libvterm as the screen. Bytes the program writes come in through pump, which feeds them to the
 * emulator; replies and key presses leave through the emulator's output callback and
 * write_to_program. Nothing is read in the background, so the screen, the flags and the counters
 * move on only while a waiting call such as wait_for, drain or wait_exit is pumping. The order is
 * start, then sending and waiting, then wait_exit, after which start may be called again. Columns
 * and rows are counted from 1 here and from 0 in libvterm.
 */
#include "e2e/vterm_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/cp437.h"

extern char** environ;

namespace {

// The silence, in milliseconds, after which drain takes the program's output as settled.
constexpr int kQuietMs = 20;
// How long send_key_until waits for an effect before it presses the key again.
constexpr int kRetryMs = 150;

// The PC numbers its colours blue, green, red (bits 0, 1, 2); the terminal red, green, blue.
constexpr int kPcColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

using Clock = std::chrono::steady_clock;

// Never negative: poll takes a negative timeout as "wait for ever", so a deadline already past has
// to give 0.
int ms_left(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Without an '=' find gives npos and the whole entry is the name, which is how a bare "LINES"
// works as a name.
std::string name_of(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The child's environment, built before the fork so that the child only has to exec.
std::vector<std::string> child_environment(const std::vector<std::string>& changes) {
    // An entry with '=' sets a variable, a bare name only removes it. LINES and COLUMNS are
    // removed so that inherited values cannot stand in for the size of the pseudo-terminal.
    std::vector<std::string> wanted = {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "LINES", "COLUMNS",
                                       "ESCDELAY"};
    // The caller's changes come last, so they win over the defaults above: "TERM=vt100" first
    // erases the "TERM=xterm-256color" already added.
    wanted.insert(wanted.end(), changes.begin(), changes.end());
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        result.emplace_back(*entry);
    }
    for (const std::string& change : wanted) {
        const std::string name = name_of(change);
        std::erase_if(result, [&](const std::string& e) { return name_of(e) == name; });
        if (change.find('=') != std::string::npos) {
            result.push_back(change);
        }
    }
    return result;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), that is the code points,
// taking each as one cell. A three-byte frame character counts 1.
int cell_count(const std::string& utf8) {
    int count = 0;
    for (const char c : utf8) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// Gives a PC colour from 0 to 15, or -1 for the default colour, an RGB colour or a palette index
// of 16 and up. Terminal red, index 1, becomes 4; with bold, or as index 9, it becomes 12.
int pc_color(const VTermColor& color, bool is_default, bool bold) {
    if (is_default || !VTERM_COLOR_IS_INDEXED(&color)) {
        return -1;
    }
    const int index = color.indexed.idx;
    if (index >= 16) {
        return -1;
    }
    const int bright = (index >= 8 || bold) ? 8 : 0;
    return kPcColor[index & 7] | bright;
}

}  // namespace

// The C callbacks libvterm calls; each finds its session through the user pointer given at
// registration.
struct VtermCallbacks {
    static VtermSession& session(void* user) { return *static_cast<VtermSession*>(user); }

    static void output(const char* bytes, size_t length, void* user) {
        VtermSession& s = session(user);
        std::string reply(bytes, length);
        const std::string margin_reply = "\x1b[?69;";
        const std::size_t at = reply.find(margin_reply);
        // With refuse_margins_ set, the answer about mode 69 is altered on its way out:
        // "\x1b[?69;2$y" leaves as "\x1b[?69;0$y". The length check keeps the write inside the
        // reply when it ends right after the prefix.
        if (s.refuse_margins_ && at != std::string::npos &&
            at + margin_reply.size() < reply.size()) {
            reply[at + margin_reply.size()] = '0';  // "not recognised"
        }
        s.write_to_program(reply.data(), reply.size());
    }

    static int termprop(VTermProp prop, VTermValue* value, void* user) {
        VtermSession& s = session(user);
        switch (prop) {
            case VTERM_PROP_ALTSCREEN:
                s.altscreen_ = value->boolean != 0;
                break;
            case VTERM_PROP_CURSORVISIBLE:
                s.cursor_visible_ = value->boolean != 0;
                break;
            case VTERM_PROP_CURSORSHAPE:
                s.cursor_shape_ = value->number;
                break;
            default:
                break;
        }
        return 1;
    }

    static int bell(void* user) {
        ++session(user).bells_;
        return 1;
    }

    // The CSI sequences libvterm does not know itself: here the window operations.
    static int unrecognised_csi(const char* leader, const long args[], int argcount,
                                const char* intermed, char command, void* user) {
        // Only a plain CSI ... t is taken; returning 0 tells libvterm that the sequence was not
        // handled.
        if (leader != nullptr || intermed != nullptr || command != 't' || argcount < 1) {
            return 0;
        }
        // Parameters that are absent or left empty read as 0, so window_operation need not know
        // how many were sent.
        const auto arg = [&](int i) { return i < argcount ? CSI_ARG_OR(args[i], 0) : 0; };
        session(user).window_operation(static_cast<int>(arg(0)), static_cast<int>(arg(1)),
                                       static_cast<int>(arg(2)));
        return 1;
    }
};

namespace {

// Filled by position, so the order has to follow libvterm's struct; a null entry means the event
// is not wanted.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, VtermCallbacks::termprop, VtermCallbacks::bell,
    nullptr, nullptr, nullptr,
};

const VTermParserCallbacks kFallbacks = {
    nullptr, nullptr, nullptr, VtermCallbacks::unrecognised_csi, nullptr, nullptr, nullptr,
};

}  // namespace

// The environment variable wins over the path compiled in, so the same tests can run against
// another binary.
std::string vorn_binary() {
    const char* installed = std::getenv("VORN_E2E_BINARY");
    return installed != nullptr ? installed : VORN_BINARY;
}

TempDirectory::TempDirectory() {
    // mkdtemp replaces the X's in place. If it fails, path_ stays empty, which callers can test
    // and the destructor heeds.
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TempDirectory::~TempDirectory() {
    if (!path_.empty()) {
        // The error_code overload is used so that a failed removal does not throw out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

VtermSession::VtermSession(int columns, int rows) : columns_(columns), rows_(rows) {
    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, VtermCallbacks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
    vterm_screen_set_unrecognised_fallbacks(screen_, &kFallbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    // The reset comes after the callbacks are registered, so that properties it sets reach the
    // session too.
    vterm_screen_reset(screen_, 1);
}

VtermSession::~VtermSession() {
    // Holds only when wait_exit has not yet reaped the program. The waitpid after the kill leaves
    // no zombie behind.
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
    vterm_free(vt_);
}

// child_ is overwritten here, so an earlier program must have been reaped through wait_exit first.
// True means only that the fork worked; a failed chdir or exec shows up later as exit status 126
// or 127.
bool VtermSession::start(const std::string& program, const std::vector<std::string>& environment,
                         const std::string& directory) {
    // A session may start the program again once it has ended, as a user does, on a fresh
    // screen.
    if (master_ >= 0) {
        close(master_);
        master_ = -1;
    }
    output_closed_ = false;
    vterm_screen_reset(screen_, 1);
    std::vector<std::string> env_strings = child_environment(environment);
    std::vector<char*> envp;
    // envp points into env_strings, which must stay unchanged until the exec.
    for (std::string& entry : env_strings) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string program_copy = program;
    char* argv[] = {program_copy.data(), nullptr};

    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    // The child gets the terminal as its standard input, output and error, already at the right
    // size when it starts.
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ < 0) {
        return false;
    }
    if (child_ == 0) {
        if (chdir(directory.c_str()) != 0) {
            // _exit rather than exit, so that the forked copy does not run the test process's exit
            // handlers or flush its buffers.
            _exit(126);
        }
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    return true;
}

// Does at most one read. False means silence until the timeout, an interrupted read or the end of
// output; output_closed_ tells the last from the others.
bool VtermSession::pump(int timeout_ms) {
    if (output_closed_) {
        return false;
    }
    struct pollfd fd {
        master_, POLLIN, 0
    };
    if (poll(&fd, 1, timeout_ms) <= 0) {
        return false;
    }
    char buffer[8192];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) {
        // On Linux, reading the master fails with EIO once the program's side is closed, so an
        // error other than EINTR counts as the end, just as 0 does.
        output_closed_ = got == 0 || errno != EINTR;
        return false;
    }
    bytes_ += static_cast<std::size_t>(got);
    output_.append(buffer, static_cast<std::size_t>(got));
    vterm_input_write(vt_, buffer, static_cast<size_t>(got));
    // A resize asked for by the program is noted by window_operation while vterm_input_write is
    // still parsing, and carried out only here, once the parser has returned.
    if (asked_rows_ > 0) {
        resize(asked_columns_, asked_rows_);
        asked_rows_ = 0;
    }
    return true;
}

void VtermSession::not_in_utf8() {
    vterm_set_utf8(vt_, 0);
}

void VtermSession::window_operation(int operation, int rows, int columns) {
    constexpr int kResize = 8;
    constexpr int kReportSize = 18;
    if (!window_operations_) {
        return;
    }
    if (operation == kReportSize) {
        // On a screen of 80 columns and 25 rows the report is "\x1b[8;25;80t": rows come first.
        const std::string report =
            "\x1b[8;" + std::to_string(rows_) + ";" + std::to_string(columns_) + "t";
        write_to_program(report.data(), report.size());
    } else if (operation == kResize && rows > 0 && columns > 0) {
        asked_rows_ = rows;
        asked_columns_ = columns;
    }
}

void VtermSession::drain() {
    while (pump(kQuietMs)) {
    }
}

int VtermSession::cursor_column() const {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.col + 1;
}

int VtermSession::cursor_row() const {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.row + 1;
}

// The condition is tested before the deadline, so it is tried at least once, even with a timeout
// of 0, and again after the last pump. The drain on success lets the rest of the frame arrive, so
// the screen may have moved on by the time this returns.
bool VtermSession::wait_for(const std::function<bool()>& condition, int timeout_ms) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (condition()) {
            drain();
            return true;
        }
        if (output_closed_ || ms_left(deadline) == 0) {
            return false;
        }
        pump(ms_left(deadline));
    }
}

bool VtermSession::wait_for_text(int column, int row, const std::string& text, int timeout_ms) {
    // Compared by cells: a frame character is one cell but three bytes.
    const int cells = cell_count(text);
    return wait_for([&] { return text_at(column, row, cells) == text; }, timeout_ms);
}

// The key may be sent several times, so it should be one whose repetition does no harm to the
// test.
bool VtermSession::send_key_until(TermKey key, const std::function<bool()>& condition,
                                  int timeout_ms) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (ms_left(deadline) > 0) {
        send_key(key);
        if (wait_for(condition, kRetryMs < ms_left(deadline) ? kRetryMs : ms_left(deadline))) {
            return true;
        }
    }
    return false;
}

std::string VtermSession::text_at(int column, int row, int length) const {
    std::string text;
    // Cells past the right edge are left out, so the result can be shorter than length; an empty
    // cell reads as a space.
    for (int x = column; x < column + length && x <= columns_; ++x) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, VTermPos{row - 1, x - 1}, &cell);
        append_utf8(text, cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
    }
    return text;
}

std::string VtermSession::row_text(int row) const {
    return text_at(1, row, columns_);
}

// Rows are joined by newlines, so text that wraps from one row to the next is not found.
bool VtermSession::screen_contains(const std::string& text) const {
    return screen_dump().find(text) != std::string::npos;
}

std::string VtermSession::screen_dump() const {
    std::string dump;
    for (int row = 1; row <= rows_; ++row) {
        dump += row_text(row);
        dump += '\n';
    }
    return dump;
}

std::string VtermSession::screen_and_colours_dump() const {
    std::string dump;
    for (int row = 1; row <= rows_; ++row) {
        dump += row_text(row);
        dump += " |";
        for (int column = 1; column <= columns_; ++column) {
            // Each cell adds foreground/background, such as " 14/1", with -1 for a default colour.
            dump +=
                ' ' + std::to_string(fg_at(column, row)) + '/' + std::to_string(bg_at(column, row));
        }
        dump += '\n';
    }
    return dump;
}

int VtermSession::fg_at(int column, int row) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return pc_color(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg), cell.attrs.bold != 0);
}

int VtermSession::bg_at(int column, int row) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    // Bold brightens only the foreground, hence the false.
    return pc_color(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg), false);
}

bool VtermSession::bold_at(int column, int row) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.attrs.bold != 0;
}

bool VtermSession::reverse_at(int column, int row) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.attrs.reverse != 0;
}

void VtermSession::write_to_program(const char* bytes, std::size_t length) {
    // A write may take only part of the bytes, so the loop goes on with the rest; an error other
    // than EINTR drops what remains.
    while (length > 0 && master_ >= 0) {
        const ssize_t written = write(master_, bytes, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void VtermSession::send_text(const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3
        // A9, extra is 1, C3 & 1F gives 3, and 3 << 6 | 29 gives E9, the letter é. The input is
        // expected to be valid UTF-8.
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        uint32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
            c = (c << 6) |
                (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        vterm_keyboard_unichar(vt_, c, VTERM_MOD_NONE);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

// Goes straight to the program, past libvterm's keyboard encoding.
void VtermSession::send_bytes(const std::string& bytes) {
    write_to_program(bytes.data(), bytes.size());
}

void VtermSession::send_key(TermKey key) {
    // Indexed by the value of TermKey, so the order here must match that enum. libvterm picks the
    // bytes, which for the arrows depend on the cursor key mode the program has set.
    static constexpr VTermKey kKeys[] = {VTERM_KEY_UP,       VTERM_KEY_DOWN,  VTERM_KEY_LEFT,
                                         VTERM_KEY_RIGHT,    VTERM_KEY_ENTER, VTERM_KEY_ESCAPE,
                                         VTERM_KEY_BACKSPACE};
    vterm_keyboard_key(vt_, kKeys[static_cast<int>(key)], VTERM_MOD_NONE);
}

void VtermSession::send_signal(int signal_number) {
    if (child_ > 0) {
        kill(child_, signal_number);
    }
}

void VtermSession::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    // The emulator and the pseudo-terminal each keep a size; both have to change, or the program
    // would draw for another screen than the one being read.
    vterm_set_size(vt_, rows, columns);
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);  // the program hears of it through SIGWINCH
}

// True only when line editing, echo and signal keys are all on, as a shell expects to find them
// after a full-screen program.
bool VtermSession::line_modes_cooked() const {
    struct termios modes;
    if (tcgetattr(master_, &modes) != 0) {
        return false;
    }
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0 &&
           (modes.c_lflag & ISIG) != 0;
}

// Returns the raw status from waitpid, to be read with WIFEXITED and the like, or -1 if the
// program had to be killed at the timeout.
int VtermSession::wait_exit(int timeout_ms) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!output_closed_ && ms_left(deadline) > 0) {
        // Reading goes on during the wait, since a program blocked on a full terminal buffer could
        // not exit.
        pump(ms_left(deadline));
    }
    int status = -1;
    if (!output_closed_) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    } else {
        waitpid(child_, &status, 0);
    }
    // Keeps the destructor and send_signal from signalling a process number that the system may
    // since have given to another process.
    child_ = -1;
    return status;
}
