// Runs a program in a pseudo-terminal and reads its screen back through libvterm: the cells
// with their characters and colours, the bytes the program sent, and the terminal modes it
// left behind. Waits synchronise on what the screen shows, never on the clock alone.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

// A fresh temporary directory, removed with everything in it at the end of its scope.
class TempDirectory {
  public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The program under test: the one just built, or the one VORN_E2E_BINARY names (the
// package check runs these tests against the installed vorn).
std::string vorn_binary();

// The PC colour numbers that fg_at and bg_at give back, for the colours VORN uses.
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kGreen = 2;
constexpr int kRed = 4;
constexpr int kYellow = 14;
constexpr int kWhite = 15;
// The PC's backgrounds have eight colours: the "white" of a highlight or an input field
// shows as light grey.
constexpr int kWhiteBackground = 7;
// VORN's welcome screen stays up for two seconds before the menu.
constexpr int kMenuTimeoutMs = 6000;

enum class TermKey { kUp, kDown, kLeft, kRight, kEnter, kEscape, kBackspace };

class VtermSession {
  public:
    static constexpr int kDefaultTimeoutMs = 5000;

    VtermSession(int columns = 80, int rows = 25);
    ~VtermSession();
    VtermSession(const VtermSession&) = delete;
    VtermSession& operator=(const VtermSession&) = delete;

    // Starts `program` in `directory` with TERM=xterm-256color and LC_ALL=C.UTF-8, and
    // without LINES, COLUMNS and ESCDELAY. Each entry of `environment` is "NAME=value" to
    // set or just "NAME" to remove. False when the pseudo-terminal cannot be made.
    bool start(const std::string& program, const std::vector<std::string>& environment,
               const std::string& directory);

    // Reads the program's output until `text` shows at (column, row), then until the
    // program has been quiet for a moment. False when it did not show in time.
    bool wait_for_text(int column, int row, const std::string& text,
                       int timeout_ms = kDefaultTimeoutMs);
    // The same for any condition on the screen (or the counters below).
    bool wait_for(const std::function<bool()>& condition, int timeout_ms = kDefaultTimeoutMs);
    // Sends `key` again and again, a short while apart, until `condition` holds: for keys
    // the program only takes once it has reached a read it cannot show.
    bool send_key_until(TermKey key, const std::function<bool()>& condition,
                        int timeout_ms = kDefaultTimeoutMs);
    // Reads until about 20 ms pass without output.
    void drain();

    // The screen, positions from 1. Text comes back as UTF-8, one character per cell.
    std::string text_at(int column, int row, int length) const;
    std::string row_text(int row) const;
    bool screen_contains(const std::string& text) const;
    std::string screen_dump() const;
    // Every row as text followed by the PC colours (text/background) of its cells.
    std::string screen_and_colours_dump() const;
    // The PC colour number (0 to 15) of a cell's text and background: the terminal's
    // palette index turned back, counting bold on colours 0 to 7 as bright. -1 for the
    // terminal's default colour.
    int fg_at(int column, int row) const;
    int bg_at(int column, int row) const;
    bool bold_at(int column, int row) const;
    bool reverse_at(int column, int row) const;

    void send_text(const std::string& utf8);
    void send_key(TermKey key);
    // Bytes as they are, in one write: an escape sequence, or a terminal's answer.
    void send_bytes(const std::string& bytes);
    void send_signal(int signal_number);
    // Gives the terminal a new size, as a user dragging the window would.
    void resize(int columns, int rows);

    // Counting the bytes the program sent.
    // Everything the program has written to the terminal so far.
    const std::string& output() const { return output_; }
    // The terminal answers the program's question about left and right margins as one
    // that does not know them (as many terminals that call themselves xterm do).
    void refuse_margins() { refuse_margins_ = true; }
    // Before start: the terminal reads bytes as ISO 8859 with 8-bit controls, as an xterm
    // started in a locale that is not UTF-8 does, rather than as UTF-8.
    void not_in_utf8();
    // The terminal reports its size (XTWINOPS 18) and takes a request to resize its window
    // (XTWINOPS 8), as xterm does.
    void answer_window_operations() { window_operations_ = true; }

    void mark() { mark_ = bytes_; }
    std::size_t bytes_since_mark() const { return bytes_ - mark_; }
    std::size_t bytes() const { return bytes_; }
    int bells() const { return bells_; }

    // Terminal modes the program has set.
    bool altscreen() const { return altscreen_; }
    bool cursor_visible() const { return cursor_visible_; }
    // Where the terminal's cursor stands (shown or not), positions from 1.
    int cursor_column() const;
    int cursor_row() const;
    int cursor_shape() const { return cursor_shape_; }  // a VTERM_PROP_CURSORSHAPE_ value
    // True when the line discipline is back to cooked input with echo.
    bool line_modes_cooked() const;

    // Waits for the program to end and returns its wait status (as waitpid gives it), or -1
    // when it did not end in time (it is killed then).
    int wait_exit(int timeout_ms = kDefaultTimeoutMs);

  private:
    // Reads what arrives within timeout_ms; false when nothing did.
    bool pump(int timeout_ms);
    void write_to_program(const char* bytes, std::size_t length);
    void window_operation(int operation, int rows, int columns);
    friend struct VtermCallbacks;

    int columns_;
    int rows_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int master_ = -1;
    pid_t child_ = -1;
    bool output_closed_ = false;
    std::size_t bytes_ = 0;
    std::string output_;
    bool refuse_margins_ = false;
    bool window_operations_ = false;
    // A resize the program asked for, made once libvterm has taken the bytes in.
    int asked_rows_ = 0;
    int asked_columns_ = 0;
    std::size_t mark_ = 0;
    int bells_ = 0;
    bool altscreen_ = false;
    bool cursor_visible_ = true;
    int cursor_shape_ = 0;
};
