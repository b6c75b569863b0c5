#include "platform/terminal_scroll.h"

#include <term.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/terminal_curses.h"

namespace {

// DECRQM for the left/right margin mode; the device attributes request follows it.
constexpr char kMarginQuestion[] = "\x1b[?69$p";
// A change of margins and back costs about this many bytes (ESC[?69h ESC[l;rs ESC[?69l).
constexpr int kMarginCost = 18;
// A cell beside the rectangle that a whole-row scroll leaves to be written again.
constexpr int kCellCost = 4;

struct Capabilities {
    const char* scroll_region;  // csr
    const char* scroll_up;      // indn
    const char* scroll_down;    // rin
    const char* margins;        // smglr
    const char* margins_off;    // mgc
};

Capabilities caps;
bool taken_over = false;
unsigned long scrolls_shown = 0;

bool capabilities_present() {
    caps = Capabilities{terminal_capability("csr"), terminal_capability("indn"),
                        terminal_capability("rin"), terminal_capability("smglr"),
                        terminal_capability("mgc")};
    // Without background colour erase the row that comes in would not have the colours
    // VORN notes for it.
    return caps.scroll_region != nullptr && caps.scroll_up != nullptr &&
           caps.scroll_down != nullptr && caps.margins != nullptr && caps.margins_off != nullptr &&
           tigetflag("bce") > 0;
}

// Through standard output's buffer, like vid_attr and mvcur.
void send(const char* bytes) {
    putp(bytes);
}

// ncurses' picture of the terminal gets the same move the terminal made: the rectangle's
// cells one row up or down, and blanks in `blank` on the row that came in.
void mirror_scroll(int left, int top, int right, int bottom, bool up, const cchar_t& blank) {
    int saved_y = 0;
    int saved_x = 0;
    getyx(curscr, saved_y, saved_x);
    const int width = right - left + 1;
    std::vector<cchar_t> row(static_cast<std::size_t>(width) + 1);
    const int step = up ? 1 : -1;
    const int first = up ? top : bottom;
    const int last = up ? bottom : top;
    for (int y = first; y != last; y += step) {
        mvwin_wchnstr(curscr, y + step, left, row.data(), width);
        mvwadd_wchnstr(curscr, y, left, row.data(), width);
    }
    for (int x = 0; x < width; ++x) {
        row[static_cast<std::size_t>(x)] = blank;
    }
    mvwadd_wchnstr(curscr, last, left, row.data(), width);
    wmove(curscr, saved_y, saved_x);
}

void scroll_on_terminal(const ScreenScroll& scroll, bool whole_rows, const cchar_t& blank) {
    const int top = scroll.top - 1;
    const int bottom = scroll.bottom - 1;
    const int left = whole_rows ? 0 : scroll.left - 1;
    const int right = whole_rows ? COLS - 1 : scroll.right - 1;
    // The row that comes in takes the colours in force (background colour erase).
    attr_t attributes = 0;
    short pair = 0;
    wchar_t text[CCHARW_MAX + 1];
    getcchar(&blank, text, &attributes, &pair, nullptr);
    vid_attr(attributes & ~A_ALTCHARSET, pair, nullptr);
    send(tiparm(caps.scroll_region, top, bottom));
    if (!whole_rows) {
        send(tiparm(caps.margins, left, right));
    }
    send(tiparm(scroll.up ? caps.scroll_up : caps.scroll_down, 1));
    if (!whole_rows) {
        send(caps.margins_off);
    }
    send(tiparm(caps.scroll_region, 0, LINES - 1));
    mirror_scroll(left, top, right, bottom, scroll.up, blank);
    // Setting the scroll region put the cursor at the top left corner; ncurses must know.
    mvcur(-1, -1, 0, 0);
    // All of it went through standard output's buffer (putp, vid_attr and mvcur write
    // there), and must be out before ncurses writes the rest of the update its own way.
    std::fflush(stdout);
}

// A scroll the terminal can do exactly: inside the screen, at least two rows and columns.
bool can_scroll(const ScreenScroll& scroll) {
    return scroll.left >= 1 && scroll.top >= 1 && scroll.right <= kScreenColumns &&
           scroll.bottom <= kScreenRows && scroll.right > scroll.left && scroll.bottom > scroll.top;
}

// ncurses keeps a fingerprint of every row it believes the terminal shows and scrolls whole
// rows where they match the new screen's rows at another place. The rows moved here behind
// its back still have their old fingerprints; a change of size (and back) makes it take
// new ones from its picture. (Without them the screen still comes out right, but ncurses
// moves rows that did not move and writes them again: a scroll of the results view costs
// about eight times the bytes.)
void renew_row_fingerprints() {
    const int rows_now = LINES;
    const int columns_now = COLS;
    resize_term(rows_now + 1, columns_now);
    resize_term(rows_now, columns_now);
}

bool cell_is_blank(const ScreenCell& cell, unsigned char attr) {
    return cell.ch == ' ' && cell.attr == attr;
}

}  // namespace

bool margins_in_answers(const std::vector<std::string>& answers) {
    // 1 set, 2 reset, 3 permanently set; 0 unknown and 4 permanently reset.
    for (const std::string& answer : answers) {
        if (answer == "?69;1$y" || answer == "?69;2$y" || answer == "?69;3$y") {
            return true;
        }
    }
    return false;
}

bool scroll_whole_rows(const ConsoleState& screen, const ScreenScroll& scroll,
                       int terminal_columns) {
    if (terminal_columns != kScreenColumns) {
        return scroll.left == 1 && scroll.right == terminal_columns;
    }
    const int incoming = (scroll.up ? scroll.bottom : scroll.top) - 1;
    int cells_to_write = 0;
    for (int x = 0; x < kScreenColumns; ++x) {
        if (x >= scroll.left - 1 && x <= scroll.right - 1) {
            continue;
        }
        for (int y = scroll.top; y < scroll.bottom; ++y) {
            if (screen.cells[y][x].ch != screen.cells[y - 1][x].ch ||
                screen.cells[y][x].attr != screen.cells[y - 1][x].attr) {
                return false;
            }
        }
        if (!cell_is_blank(screen.cells[incoming][x], scroll.blank_attr)) {
            ++cells_to_write;
        }
    }
    return cells_to_write * kCellCost <= kMarginCost;
}

std::string terminal_scroll_question() {
    return capabilities_present() ? kMarginQuestion : "";
}

bool terminal_scroll_start(const std::vector<std::string>& answers) {
    taken_over = capabilities_present() && margins_in_answers(answers);
    return taken_over;
}

void terminal_scroll_show(const ConsoleState& screen, bool skip) {
    const unsigned long pending = screen.scroll_count - scrolls_shown;
    scrolls_shown = screen.scroll_count;
    if (!taken_over || skip || pending == 0 || pending > kScrollsKept) {
        return;  // ncurses finds what it can by comparing rows
    }
    bool moved = false;
    for (unsigned long n = screen.scroll_count - pending; n != screen.scroll_count; ++n) {
        const ScreenScroll& scroll = screen.scrolls[n % kScrollsKept];
        if (!can_scroll(scroll)) {
            continue;
        }
        const cchar_t blank = terminal_cell(ScreenCell{' ', scroll.blank_attr});
        scroll_on_terminal(scroll, scroll_whole_rows(screen, scroll, COLS), blank);
        moved = true;
    }
    if (moved) {
        renew_row_fingerprints();
    }
}
