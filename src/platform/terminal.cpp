// The terminal backend: shows the virtual screen through ncursesw and reads the keyboard.
//
// The terminal is brought up to date only when the program is about to wait (for a key or
// for a delay); ncurses then sends just the cells that changed. A window that scrolled is
// moved by the terminal itself where it has left and right margins (terminal_scroll.cpp);
// elsewhere ncurses finds rows that moved by comparing them and scrolls those. Keys are
// read and decoded by VORN itself (terminal_input.cpp), not by ncurses. Every wait is a
// blocking ppoll(), so an idle VORN costs no CPU.
//
// The user's locale decides what is sent: UTF-8 in a UTF-8 locale, and otherwise ASCII
// only, frames in the terminal's line-drawing set where the terminal draws it with ASCII
// bytes (else in '+', '-' and '|'), so that no byte above 0x7F (which a terminal not in
// UTF-8 reads as a C1 control or a character of its own) reaches it.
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
#include <string>
#include <vector>

#include "platform/program_exit.h"
#include "platform/terminal_cells.h"
#include "platform/terminal_curses.h"
#include "platform/terminal_input.h"
#include "platform/terminal_notice.h"
#include "platform/terminal_scroll.h"
#include "platform/terminal_signals.h"

namespace {

// The cursor style of the PC's normal cursor: a blinking underline.
constexpr int kBlinkingUnderline = 3;
// A terminal far away (ssh) may take a while to answer the questions at start; one that
// says nothing is not waited for long.
constexpr long kAnswerWaitMs = 500;

class TerminalBackend final : public ConsoleBackend {
  public:
    int read_key(const ConsoleState& screen) override;
    void discard_typed_ahead() override { input_discard(); }
    void wait_ms(const ConsoleState& screen, int milliseconds) override;
    // The terminal has no tone of its own: a tone starts with a bell, and its duration is
    // the program's own wait that follows.
    void tone_start(int) override { bell_pending_ = true; }
    void tone_stop() override {}

  private:
    void show(const ConsoleState& screen);
    void show_screen(const ConsoleState& screen);
    void show_too_small_notice();
    void place_cursor(const ConsoleState& screen);
    void follow_new_size();
    void wait_for_event(const ConsoleState& screen, long until_ms);

    bool bell_pending_ = false;
    bool repaint_all_ = true;
};

SCREEN* terminal = nullptr;
GlyphSet glyph_set = GlyphSet::kUnicode;
// In ASCII: frames in the terminal's line-drawing set, which it draws with ASCII bytes.
// (ncurses' own acs_map cannot tell: it holds the set's flag and letter for every
// terminal, while the byte sent comes from the description's acsc.)
bool use_line_drawing = false;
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
// The locale says what the terminal is set to read: a terminal that is not in UTF-8 mode
// (LANG=C, or unset as on a bare server) takes bytes above 0x7F for controls of its own.
GlyphSet choose_glyph_set() {
    std::setlocale(LC_CTYPE, "");
    return locale_is_utf8() ? GlyphSet::kUnicode : GlyphSet::kAscii;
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
        show_too_small_notice();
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

void TerminalBackend::show_too_small_notice() {
    const std::vector<std::string> notice = wrap_in_words(too_small_notice(COLS, LINES), COLS);
    werase(stdscr);
    paint_outside(0, 0);
    wattrset(stdscr, static_cast<int>(outside_blank & A_COLOR));
    for (int row = 0; row < LINES && row < static_cast<int>(notice.size()); ++row) {
        mvwaddstr(stdscr, row, 0, notice[static_cast<std::size_t>(row)].c_str());
    }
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

TerminalBackend terminal_backend;

void TerminalBackend::wait_for_event(const ConsoleState& screen, long until_ms) {
    input_wait(until_ms);
    if (take_resize()) {
        follow_new_size();
        show(screen);
    }
}

void end_if_asked() {
    const int signal_number = termination_signal();
    if (signal_number != 0) {
        throw EndRequest{signal_number};
    }
}

// While the notice of a too small terminal shows, keys do nothing, but ESC leaves.
void take_keys_at_notice() {
    for (int key = input_next_key(); key != kNoKey; key = input_next_key()) {
        if (key == kKeyEscape) {
            throw EndRequest{0};
        }
    }
}

int TerminalBackend::read_key(const ConsoleState& screen) {
    show(screen);
    for (;;) {
        end_if_asked();
        if (terminal_too_small()) {
            take_keys_at_notice();
        } else if (const int key = input_next_key(); key != kNoKey) {
            return key;
        }
        wait_for_event(screen, -1);
    }
}

// Keys typed meanwhile stay typed ahead, as on the PC.
void TerminalBackend::wait_ms(const ConsoleState& screen, int milliseconds) {
    show(screen);
    const long until = monotonic_ms() + milliseconds;
    for (;;) {
        end_if_asked();
        if (terminal_too_small()) {
            take_keys_at_notice();
        }
        if (monotonic_ms() >= until) {
            return;
        }
        wait_for_event(screen, until);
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

bool has_alternate_screen() {
    return terminal_capability("rmcup") != nullptr;
}

std::size_t crash_reset_bytes(char* buffer, std::size_t size) {
    std::size_t length = 0;
    // mgc: a crash in the middle of a scroll inside margins must not leave them set. A
    // terminal without an alternate screen is cleared in its own colours instead.
    const char* const names[] = {
        "sgr0", "op",   "rmacs", "cnorm",
        "Se",   "rmkx", "mgc",   has_alternate_screen() ? "rmcup" : "clear"};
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
    if (colors.reverse) {
        attributes |= A_REVERSE;
    }
    wchar_t text[2] = {static_cast<wchar_t>(glyph.code_point), L'\0'};
    if (glyph.line_drawing != 0 && use_line_drawing) {
        text[0] = static_cast<wchar_t>(glyph.line_drawing);
        attributes |= A_ALTCHARSET;
    }
    cchar_t result;
    setcchar(&result, text, attributes, color_pair_for(colors), nullptr);
    return result;
}

namespace {

std::string terminal_name() {
    const char* name = std::getenv("TERM");
    return name != nullptr ? name : "";
}

// Strings of a description that neither VORN nor ncurses ever sends: what the keys send,
// what initialises, resets or programs the terminal (tput's business), the printer, the
// status line, the line-drawing map (whose bytes are checked on their own) and PuTTY's
// way of showing PC characters.
bool never_sent(const std::string& name) {
    static const char* const kNames[] = {"is1", "is2", "is3",   "if",    "iprog", "rs1",  "rs2",
                                         "rs3", "rf",  "pfkey", "pfloc", "pfx",   "pfxl", "pln",
                                         "tsl", "fsl", "dsl",   "acsc",  "dispc"};
    if (name[0] == 'k' || name.rfind("mc", 0) == 0) {
        return true;
    }
    for (const char* never : kNames) {
        if (name == never) {
            return true;
        }
    }
    return false;
}

bool has_byte_above_0x7f(const char* value) {
    for (const char* p = value; *p != '\0'; ++p) {
        if (static_cast<unsigned char>(*p) > 0x7F) {
            return true;
        }
    }
    return false;
}

// Whether moving the cursor anywhere on VORN's screen sends a byte above 0x7F: terminals
// that take the position as a byte of its own (Data General, Hazeltine) would be sent
// 0x80 for row or column 0, since the terminal library cannot send a NUL there.
bool moves_with_byte_above_0x7f() {
    const char* cup = terminal_capability("cup");
    const char* hpa = terminal_capability("hpa");
    const char* vpa = terminal_capability("vpa");
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            if (cup != nullptr && has_byte_above_0x7f(tiparm(cup, row, column))) {
                return true;
            }
            if (row == 0 && hpa != nullptr && has_byte_above_0x7f(tiparm(hpa, column))) {
                return true;
            }
        }
        if (vpa != nullptr && has_byte_above_0x7f(tiparm(vpa, row))) {
            return true;
        }
    }
    return false;
}

// The first capability of the description that VORN or ncurses may send and that holds a
// byte above 0x7F (the 8-bit controls of xterm-8bit, vt220-8bit and the like), or "".
std::string capability_above_0x7f() {
    if (moves_with_byte_above_0x7f()) {
        return "cup";
    }
    std::vector<std::string> names = {"Ss", "Se"};  // VORN's own, beyond the standard ones
    for (int i = 0; strnames[i] != nullptr; ++i) {
        names.emplace_back(strnames[i]);
    }
    for (const std::string& name : names) {
        const char* value = terminal_capability(name.c_str());
        if (!never_sent(name) && value != nullptr && has_byte_above_0x7f(value)) {
            return name;
        }
    }
    return "";
}

// Whether the terminal's description is known and lets VORN draw a screen: a terminal that
// cannot move its cursor (dumb, a printing terminal) cannot show one. Outside a UTF-8
// locale no byte above 0x7F may reach the terminal, so neither can one whose description
// sends such bytes.
bool terminal_can_show_screen() {
    const std::string name = terminal_name();
    if (name.empty()) {
        std::fputs("vorn: cannot use this terminal: TERM is not set\n", stderr);
        return false;
    }
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        std::fprintf(stderr, "vorn: cannot use this terminal (TERM=%s)\n", name.c_str());
        return false;
    }
    const bool addressable = terminal_capability("cup") != nullptr;
    const std::string eight_bit =
        glyph_set == GlyphSet::kAscii ? capability_above_0x7f() : std::string();
    del_curterm(cur_term);
    if (!addressable) {
        std::fprintf(stderr,
                     "vorn: cannot use this terminal (TERM=%s): it cannot move its cursor\n",
                     name.c_str());
        return false;
    }
    if (!eight_bit.empty()) {
        std::fprintf(stderr,
                     "vorn: cannot use this terminal (TERM=%s) outside a UTF-8 locale: its "
                     "description sends bytes above 0x7F (%s)\n",
                     name.c_str(), eight_bit.c_str());
        return false;
    }
    return true;
}

// The questions VORN asks at start, in one go, answered before the device attributes that
// end them: whether the terminal has left and right margins, and, where it is too small
// for the screen, its size; a terminal that reports its size is then asked once to grow.
void ask_terminal_at_start() {
    const bool too_small = terminal_too_small();
    const std::string question =
        terminal_scroll_question() + (too_small ? kWindowSizeQuestion : "");
    if (question.empty()) {
        return;
    }
    const std::vector<std::string> answers = input_ask(question, kAnswerWaitMs);
    terminal_scroll_start(answers);
    const std::string request = window_size_request(answers, COLS, LINES);
    if (!request.empty() && write(STDOUT_FILENO, request.data(), request.size()) < 0) {
        return;  // the notice stays until the user enlarges the window
    }
}

// The screen cleared in the terminal's own colours, where it has no alternate screen to
// go back from (or one that is switched off, as in GNU screen by default).
void leave_screen_cleared() {
    const char* const names[] = {"sgr0", "op", "clear"};
    for (const char* name : names) {
        const char* value = terminal_capability(name);
        if (value != nullptr) {
            putp(value);
        }
    }
    std::fflush(stdout);
}

bool start_terminal() {
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        std::fputs("vorn: needs a terminal: standard input and output must be one\n", stderr);
        return false;
    }
    struct termios shell_modes;
    tcgetattr(STDIN_FILENO, &shell_modes);
    glyph_set = choose_glyph_set();
    if (!terminal_can_show_screen()) {
        return false;
    }
    use_tioctl(TRUE);  // the terminal's real size wins over LINES and COLUMNS
    install_terminal_signals();
    terminal = newterm(nullptr, stdout, stdin);
    if (terminal == nullptr) {
        remove_terminal_signals();
        std::fprintf(stderr, "vorn: cannot use this terminal (TERM=%s)\n", terminal_name().c_str());
        return false;
    }
    use_line_drawing =
        glyph_set == GlyphSet::kAscii &&
        line_drawing_in_ascii(terminal_capability("acsc"), terminal_capability("smacs"),
                              terminal_capability("rmacs"));
    raw();
    noecho();
    nonl();
    typeahead(-1);  // every update is sent whole, even while keys wait to be read
    idlok(stdscr, TRUE);
    input_start(glyph_set == GlyphSet::kUnicode ? KeyDecoder::Charset::kUtf8
                                                : KeyDecoder::Charset::kLocale);
    ask_terminal_at_start();
    set_up_colors();
    set_up_cursor_style();
    char reset[512];
    arm_crash_reset(reset, crash_reset_bytes(reset, sizeof reset), shell_modes);
    return true;
}

void stop_terminal() {
    if (terminal == nullptr) {
        return;
    }
    if (cursor_style_reset != nullptr) {
        send_capability(cursor_style_reset);
    }
    leave_screen_cleared();
    endwin();
    if (!has_alternate_screen()) {
        send_capability(tiparm(terminal_capability("cup"), 0, 0));  // the prompt at the top
    }
    // Only now: a request to end that comes while the terminal is put back is still noted.
    remove_terminal_signals();
    terminal = nullptr;
}

}  // namespace

TerminalSession::TerminalSession() : started_(start_terminal()) {}

TerminalSession::~TerminalSession() {
    stop();
}

ConsoleBackend* TerminalSession::backend() {
    return &terminal_backend;
}

void TerminalSession::stop() {
    if (started_) {
        stop_terminal();
        started_ = false;
    }
}

void end_by_signal(int signal_number) {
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
