// The sample table window and the results view: the computed results of every sample in a
// table of 17 rows that scrolls one row at a time.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "calc/calc.h"
#include "core/frame_chars.h"
#include "platform/console.h"
#include "reports/reports.h"
#include "shell/dataset.h"
#include "shell/shell.h"

namespace {

// The results table: screen columns 2-79, rows 5-21.
constexpr int kTableRows = 17;

void separator_line(int row) {
    con_goto(1, row);
    frame_line(kFrameLeftTee, kFrameRightTee, 78);
}

void change_menu_line() {
    con_puts(" CHANGE:   1)Cell line  2)Target  3)Sample name  ");
    con_puts("4)Sample CPM  5)Background CPM ");
}

void factor_and_basal_line(int name_length) {
    con_clear_eol();
    write_at(1, 1, " Correction factor is");
    write_at_f(64 - name_length, 1, "Basal level is %s", shown_basal_name());
}

void key_hint_line() {
    con_goto(1, 25);
    con_clear_eol();
    write_at(6, 25, "to return");
    write_at(54, 25, "and   to move up and down");
}

void red_menu_digits() {
    const int columns[] = {12, 25, 35, 50, 64};
    for (int i = 0; i < 5; ++i) {
        con_goto(columns[i], 1);
        con_putc('1' + i);
    }
}

void red_factor_and_basal(int name_length) {
    write_at_f(23, 1, "%.2f", ds.t_cor_factor);
    write_at_f(79 - name_length, 1, "%s", shown_basal_name());
}

void red_keys() {
    write_at(2, 25, "ESC");
    con_goto(52, 25);
    con_putc(kArrowUp);
    con_goto(58, 25);
    con_putc(kArrowDown);
}

void assay_line() {
    write_at(6, 23, "CELL LINE:");
    write_at(30, 23, "TARGET:");
    write_at(50, 23, "COUNTS FROM BLANK:");
    write_at_f(17, 23, "%s", ds.cell_line);
    write_at_f(38, 23, "%s", ds.cat_target);
    write_whole_at_f(69, 23, 79, "%.2f", ds.blank_counts);
}

void column_headings() {
    con_goto(10, 3);
    con_puts("CLONE     ");
    con_puts("        INITIAL");
    con_puts("    T-CORR");
    con_puts("    B-CORR");
    con_puts("               X-FOLD");
}

void write_results_row(int i) {
    char row[256];
    std::snprintf(row, sizeof row,
                  " #%3d"
                  "   %-15s"
                  " %9.2f"
                  " %9.2f"
                  " %9.2f"
                  " %20.2f",
                  i, ds.sample_name[i], ds.init_counts[i], ds.tcor_counts[i],
                  ds.tcor_bcor_counts[i], ds.x_fold[i]);
    write_table_row(row);
}

// A cell put straight into the window's last column of the cursor's row; the cursor stays.
void put_in_last_column(unsigned char ch) {
    const ConsoleState& s = con_state();
    const int row = s.win_top + s.cursor_y - 1;
    const auto attr = static_cast<std::uint16_t>((s.background_color << 4) | s.text_color);
    const auto cell = static_cast<std::uint16_t>(ch | (attr << 8));
    con_restore_rect(s.win_right, row, s.win_right, row, &cell);
}

// How much of a row too long for `room` cells is shown: up to a blank, so that the edge
// never cuts a value (its first digits alone would read as a smaller number).
int whole_values_length(const char* row, int room) {
    int length = room;
    while (length > 0 && row[length] != ' ' && row[length - 1] != ' ') {
        --length;
    }
    return length;
}

}  // namespace

const char* shown_basal_name() {
    return entry_exists(ds.basal_level) ? basal_sample_name() : "";
}

void write_table_row(const char* row) {
    const ConsoleState& s = con_state();
    const int room = s.win_right - s.win_left + 1 - s.cursor_x + 1;
    int length = static_cast<int>(std::strlen(row));
    if (length > room) {
        length = whole_values_length(row, room);
    }
    // A row cut short is blanked to the edge, which it would have filled.
    const bool fills_the_room = length < static_cast<int>(std::strlen(row));
    const int shown = fills_the_room ? room : length;
    auto cell = [&](int i) { return static_cast<unsigned char>(i < length ? row[i] : ' '); };
    for (int i = 0; i < shown && i < room - 1; ++i) {
        con_putc(cell(i));
    }
    if (shown == room) {
        put_in_last_column(cell(room - 1));
    }
}

signed char read_table_key() {
    const int key = con_getkey();
    if (key == 0) {
        return static_cast<signed char>(con_getkey() - 100);
    }
    return static_cast<signed char>(key);
}

void display_window(int yn) {
    make_big_window();
    const int name_length = static_cast<int>(std::strlen(shown_basal_name()));
    con_text_color(kBlack);
    con_background(kWhite);
    con_goto(1, 1);
    if (yn == 1) {
        change_menu_line();
    } else {
        factor_and_basal_line(name_length);
    }
    key_hint_line();
    con_text_color(kRed);
    if (yn == 1) {
        red_menu_digits();
    } else {
        red_factor_and_basal(name_length);
    }
    red_keys();
    con_text_color(kYellow);
    con_background(ds.background_color);
    separator_line(22);
    assay_line();
}

void send_to_display() {
    if (ds.init_counts[1] == 0.0) {
        nothing_entered_dialog(6, "What do you want me to display?");
        return;
    }
    calculate_all();
    display_window(0);
    separator_line(4);
    column_headings();
    con_window(2, 5, 79, 21);
    int index = fill_table(kTableRows, write_results_row);
    for (signed char key = read_table_key(); key != kKeyEscape; key = read_table_key()) {
        if (key == kTableKeyUp) {
            index = up_arr(index);
        } else if (key == kTableKeyDown) {
            index = down_arr(index);
        }
    }
    con_window(1, 1, kScreenColumns, kScreenRows);
}

int fill_table(int rows, void (*write_row)(int)) {
    int index = 0;
    for (int i = 1; i <= rows; ++i) {
        if (i > 1) {
            con_puts("\r\n");
        }
        write_row(i);
        if (ds.init_counts[i + 1] == 0.0) {
            return i;
        }
        index = i + 1;
    }
    return index;
}

int scroll_table_down(int index, int rows, void (*write_row)(int)) {
    if (index <= rows) {
        return index;  // the whole list fits the window
    }
    // Only from the top or bottom row, where a scroll or an edit command leaves the cursor.
    const int row = con_where_y();
    if (row > 1 && row < rows) {
        return index;
    }
    if (index > kMaxSamples || ds.init_counts[index] == 0.0) {
        return index;  // the last entry is already on the bottom row
    }
    con_goto(1, rows);
    con_puts("\r\n");
    write_row(index);
    return index + 1;
}

int scroll_table_up(int index, int rows, void (*write_row)(int)) {
    if (index <= rows + 1) {
        return index;  // entry 1 is already on the top row
    }
    con_goto(1, 1);
    con_insert_row();
    write_row(index - (rows + 1));
    return index - 1;
}

int down_arr(int index) {
    return scroll_table_down(index, kTableRows, write_results_row);
}

int up_arr(int index) {
    return scroll_table_up(index, kTableRows, write_results_row);
}
