// The terminal backend: shows the virtual screen through ncursesw and reads the keyboard.
//
// The terminal is brought up to date only when the program is about to wait (for a key or
// for a delay); ncurses then sends just the cells that changed. A window that scrolled is
// moved by the terminal itself where it has left and right margins (terminal_scroll.cpp);
// elsewhere ncurses finds rows that moved by comparing them and scrolls those. Every wait
// is a blocking ppoll(), so an idle VORN costs no CPU.
#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "platform/program_exit.h"
#include "platform/terminal_cells.h"
#include "platform/terminal_curses.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_scroll.h"
#include "platform/terminal_signals.h"

void (*terminal_on_termination)() = nullptr;

namespace {

// A bare ESC must not wait the terminal library's default second to count as a key.
constexpr int kEscapeDelayMs = 25;
// The cursor style of the PC's normal cursor: a blinking underline.
constexpr int kBlinkingUnderline = 3;
constexpr int kStatusBySignal = 128;

class TerminalBackend final : public ConsoleBackend {
  public:
    int read_key(const ConsoleState& screen) override;
    void discard_typed_ahead() override { flushinp(); }
    void wait_ms(const ConsoleState& screen, int milliseconds) override;
    // The terminal has no tone of its own: a tone starts with a bell, and its duration is
    // the program's own wait that follows.
    void tone_start(int) override { bell_pending_ = true; }
    void tone_stop() override {}

  private:
    void show(const ConsoleState& screen);
    void show_screen(const ConsoleState& screen);
    void show_enlarge_notice();
    void place_cursor(const ConsoleState& screen);
    void follow_new_size();
    void sleep_until_event(const ConsoleState& screen, int fd, const timespec* timeout);
    [[noreturn]] void end_as_asked();

    bool bell_pending_ = false;
    bool repaint_all_ = true;
    bool ending_ = false;
};

TerminalBackend backend;
SCREEN* terminal = nullptr;
GlyphSet glyph_set = GlyphSet::kUnicode;
int palette_size = 0;
// Colour pairs are set up the first time a combination shows; 0 is none yet.
short color_pairs[16][8];
short next_color_pair = 1;
bool cursor_shown = false;
// Pair 0 shows black on white (see set_up_colors).
bool field_colors_are_pair_0 = false;
// The blank outside VORN's screen; 0 until the colours are set up.
chtype outside_blank = 0;
const char* cursor_style_reset = nullptr;

bool locale_is_utf8() {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// Only the character type follows the user's locale, so numbers keep their decimal point.
// Without a UTF-8 locale (LANG unset, as on a bare server) C.UTF-8 still gives the frames
// their true shapes; failing that the terminal's line-drawing set stands in.
GlyphSet choose_glyph_set() {
    if (std::setlocale(LC_CTYPE, "") != nullptr && locale_is_utf8()) {
        return GlyphSet::kUnicode;
    }
    if ((std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr ||
         std::setlocale(LC_CTYPE, "C.utf8") != nullptr) &&
        locale_is_utf8()) {
        return GlyphSet::kUnicode;
    }
    std::setlocale(LC_CTYPE, "");
    return GlyphSet::kLineDrawing;
}

bool shows_in_one_cell(char32_t code_point) {
    return wcwidth(static_cast<wchar_t>(code_point)) == 1;
}

bool terminal_too_small() {
    return LINES < kScreenRows || COLS < kScreenColumns;
}

short color_pair_for(const TerminalColors& colors) {
    if (palette_size == 0) {
        return 0;
    }
    if (field_colors_are_pair_0 && colors.text == COLOR_BLACK && colors.background == COLOR_WHITE) {
        return 0;
    }
    short& pair = color_pairs[colors.text][colors.background];
    if (pair == 0 && next_color_pair < COLOR_PAIRS) {
        init_pair(next_color_pair, colors.text, colors.background);
        pair = next_color_pair++;
    }
    return pair;
}

// Every cell of the terminal beyond `kept_rows` x `kept_columns` gets the blank of the area
// around VORN's screen. (A blank without colours of its own would show pair 0.)
void paint_outside(int kept_rows, int kept_columns) {
    if (outside_blank == 0) {
        return;
    }
    for (int y = 0; y < LINES; ++y) {
        const int from = y < kept_rows ? kept_columns : 0;
        if (from < COLS) {
            mvwhline(stdscr, y, from, outside_blank, COLS - from);
        }
    }
}

void show_cursor(bool shown) {
    if (shown != cursor_shown) {
        curs_set(shown ? 1 : 0);
        cursor_shown = shown;
    }
}

void TerminalBackend::show(const ConsoleState& screen) {
    if (take_resize()) {
        follow_new_size();
    }
    if (terminal_too_small()) {
        terminal_scroll_show(screen, true);
        show_enlarge_notice();
    } else {
        show_screen(screen);
    }
    if (bell_pending_) {
        beep();
        bell_pending_ = false;
    }
}

void TerminalBackend::show_screen(const ConsoleState& screen) {
    terminal_scroll_show(screen, repaint_all_);
    if (repaint_all_) {
        werase(stdscr);
        paint_outside(kScreenRows, kScreenColumns);
        clearok(curscr, TRUE);
        repaint_all_ = false;
    }
    cchar_t row[kScreenColumns];
    for (int y = 0; y < kScreenRows; ++y) {
        for (int x = 0; x < kScreenColumns; ++x) {
            row[x] = terminal_cell(screen.cells[y][x]);
        }
        mvwadd_wchnstr(stdscr, y, 0, row, kScreenColumns);
    }
    place_cursor(screen);
    // The cursor hides before the new screen is drawn and shows after it, so that it is
    // never seen wandering over the drawing.
    const bool cursor_wanted = screen.cursor == CursorShape::kUnderline;
    if (!cursor_wanted) {
        show_cursor(false);
    }
    wrefresh(stdscr);
    if (cursor_wanted) {
        show_cursor(true);
    }
}

void TerminalBackend::place_cursor(const ConsoleState& screen) {
    if (screen.cursor == CursorShape::kHidden) {
        leaveok(stdscr, TRUE);  // no need to move a cursor no one sees
        return;
    }
    leaveok(stdscr, FALSE);
    wmove(stdscr, screen.win_top + screen.cursor_y - 2, screen.win_left + screen.cursor_x - 2);
}

void TerminalBackend::show_enlarge_notice() {
    char notice[200];
    std::snprintf(notice, sizeof notice,
                  "VORN needs a terminal of at least %d x %d characters; this one has %d x %d. "
                  "Please enlarge it.",
                  kScreenColumns, kScreenRows, COLS, LINES);
    werase(stdscr);
    paint_outside(0, 0);
    wattrset(stdscr, static_cast<int>(outside_blank & A_COLOR));
    mvwaddstr(stdscr, 0, 0, notice);
    wattrset(stdscr, A_NORMAL);
    leaveok(stdscr, TRUE);
    show_cursor(false);
    wrefresh(stdscr);
    repaint_all_ = true;  // the notice must go completely once the screen fits again
}

void TerminalBackend::follow_new_size() {
    struct winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resize_term(size.ws_row, size.ws_col);
    }
    // After a resize the terminal may have moved or lost what it showed.
    repaint_all_ = true;
}

void TerminalBackend::sleep_until_event(const ConsoleState& screen, int fd,
                                        const timespec* timeout) {
    wait_for_terminal(fd, timeout);
    if (take_resize()) {
        follow_new_size();
        show(screen);
    }
}

void TerminalBackend::end_as_asked() {
    const int signal_number = termination_signal();
    if (!ending_) {
        ending_ = true;
        if (terminal_on_termination != nullptr) {
            terminal_on_termination();
        }
    }
    program_exit(kStatusBySignal + signal_number);
}

int TerminalBackend::read_key(const ConsoleState& screen) {
    show(screen);
    for (;;) {
        if (termination_signal() != 0) {
            end_as_asked();
        }
        wint_t value = 0;
        const int got = wget_wch(stdscr, &value);
        if (got == ERR) {
            sleep_until_event(screen, STDIN_FILENO, nullptr);
            continue;
        }
        if (got == KEY_CODE_YES && value == KEY_RESIZE) {
            follow_new_size();
            show(screen);
            continue;
        }
        if (terminal_too_small()) {
            continue;  // keys typed while the screen cannot be seen do nothing
        }
        const int key = decode_terminal_key(got == KEY_CODE_YES, value);
        if (key != kNoKey) {
            return key;
        }
    }
}

void TerminalBackend::wait_ms(const ConsoleState& screen, int milliseconds) {
    show(screen);
    const timespec start = monotonic_now();
    for (;;) {
        if (termination_signal() != 0 && !ending_) {
            end_as_asked();
        }
        const long left = milliseconds - milliseconds_between(start, monotonic_now());
        if (left <= 0) {
            return;
        }
        const timespec timeout{left / 1000, (left % 1000) * 1000000L};
        sleep_until_event(screen, -1, &timeout);
    }
}

// Appends a terminal capability, without its padding delays, for the crash handler.
void append_capability(char* buffer, std::size_t size, std::size_t& length, const char* name) {
    const char* value = terminal_capability(name);
    if (value == nullptr) {
        return;
    }
    for (const char* p = value; *p != '\0' && length + 1 < size; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        buffer[length++] = *p;
    }
}

std::size_t crash_reset_bytes(char* buffer, std::size_t size) {
    std::size_t length = 0;
    // mgc: a crash in the middle of a scroll inside margins must not leave them set.
    const char* const names[] = {"sgr0", "rmacs", "cnorm", "Se", "rmkx", "mgc", "rmcup"};
    for (const char* name : names) {
        append_capability(buffer, size, length, name);
    }
    return length;
}

// putp() goes through standard output's buffer, not the terminal library's own.
void send_capability(const char* value) {
    putp(value);
    std::fflush(stdout);
}

void set_up_colors() {
    palette_size = 0;
    field_colors_are_pair_0 = false;
    outside_blank = 0;
    std::memset(color_pairs, 0, sizeof color_pairs);
    next_color_pair = 1;
    if (has_colors() && start_color() == OK) {
        palette_size = COLORS;
        // ncurses ends every update by going back to the colours of pair 0. With pair 0 the
        // input fields' black on white, a character typed into a field costs one byte
        // instead of a change of colours there and back.
        field_colors_are_pair_0 = assume_default_colors(COLOR_BLACK, COLOR_WHITE) == OK;
        if (!field_colors_are_pair_0) {
            use_default_colors();
        }
        // Outside VORN's 80 x 25 cells (and under the notice of a too small terminal) the
        // terminal is light grey on black, as around a PC's screen: with pair 0 taken, the
        // terminal's own colours can no longer be named.
        const short outside_pair = next_color_pair++;
        init_pair(outside_pair, field_colors_are_pair_0 ? COLOR_WHITE : -1,
                  field_colors_are_pair_0 ? COLOR_BLACK : -1);
        outside_blank = static_cast<chtype>(' ') | COLOR_PAIR(outside_pair);
    }
}

void set_up_cursor_style() {
    cursor_shown = true;
    show_cursor(false);
    const char* set_style = terminal_capability("Ss");
    cursor_style_reset = terminal_capability("Se");
    if (set_style != nullptr && cursor_style_reset != nullptr) {
        send_capability(tiparm(set_style, kBlinkingUnderline));
    } else {
        cursor_style_reset = nullptr;
    }
}

}  // namespace

const char* terminal_capability(const char* name) {
    const char* value = tigetstr(name);
    return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

cchar_t terminal_cell(const ScreenCell& cell) {
    const TerminalColors colors = terminal_colors(cell.attr, palette_size);
    const TerminalGlyph glyph = terminal_glyph(cell.ch, glyph_set, shows_in_one_cell);
    attr_t attributes = colors.bold ? A_BOLD : A_NORMAL;
    wchar_t text[2] = {static_cast<wchar_t>(glyph.code_point), L'\0'};
    if (glyph.line_drawing != 0) {
        text[0] = static_cast<wchar_t>(glyph.line_drawing);
        attributes |= A_ALTCHARSET;
    }
    cchar_t result;
    setcchar(&result, text, attributes, color_pair_for(colors), nullptr);
    return result;
}

ConsoleBackend* terminal_start() {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fputs("vorn: needs a terminal: standard input and output must be one\n", stderr);
        return nullptr;
    }
    struct termios shell_modes;
    tcgetattr(STDIN_FILENO, &shell_modes);
    glyph_set = choose_glyph_set();
    use_tioctl(TRUE);  // the terminal's real size wins over LINES and COLUMNS
    install_terminal_signals();
    terminal = newterm(nullptr, stdout, stdin);
    if (terminal == nullptr) {
        remove_terminal_signals();
        const char* name = std::getenv("TERM");
        std::fprintf(stderr, "vorn: cannot use this terminal (TERM=%s)\n",
                     name != nullptr ? name : "");
        return nullptr;
    }
    if (std::getenv("ESCDELAY") == nullptr) {
        set_escdelay(kEscapeDelayMs);
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);  // the waits block in ppoll(), where signals are noticed
    idlok(stdscr, TRUE);
    terminal_scroll_start();
    set_up_colors();
    set_up_cursor_style();
    char reset[512];
    arm_crash_reset(reset, crash_reset_bytes(reset, sizeof reset), shell_modes);
    return &backend;
}

void terminal_stop() {
    if (terminal == nullptr) {
        return;
    }
    if (cursor_style_reset != nullptr) {
        send_capability(cursor_style_reset);
    }
    endwin();
    // Only now: a request to end that comes while the terminal is put back is still noted,
    // and terminal_end_by_signal() honours it.
    remove_terminal_signals();
    terminal = nullptr;
}

void terminal_end_by_signal() {
    const int signal_number = termination_signal();
    if (signal_number == 0) {
        return;
    }
    std::signal(signal_number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal_number);
}
