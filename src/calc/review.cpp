// The initial counts review: the samples as entered, in a table of 19 rows that scrolls
// one row at a time, with the edit commands on keys 1 to 5.
#include <cstdio>

#include "calc/calc.h"
#include "platform/console.h"
#include "reports/reports.h"
#include "shell/dataset.h"
#include "shell/shell.h"

namespace {

// The review's table: screen columns 2-79, rows 3-21.
constexpr int kReviewRows = 19;

void write_review_row(int i) {
    char row[256];
    std::snprintf(row, sizeof row,
                  "                      #%3d"
                  "     %-15s"
                  " %9.2f",
                  i, ds.sample_name[i], ds.init_counts[i]);
    write_table_row(row);
}

}  // namespace

int display_initial() {
    if (ds.init_counts[1] == 0.0) {
        nothing_entered_dialog(6, "What do you want me to display?");
        return 0;
    }
    display_window(1);
    con_window(2, 3, 79, 21);
    int index = fill_table(kReviewRows, write_review_row);
    for (signed char key = read_table_key(); key != kKeyEscape; key = read_table_key()) {
        if (key == '5') {
            change_background();
        } else if (key == '4') {
            if (change_sample_cpm() != 1) {
                return 1;
            }
        } else if (key == '3') {
            if (change_sample_name() != 1) {
                return 1;
            }
        } else if (key == '2') {
            change_target_name();
        } else if (key == '1') {
            change_cell_line();
        } else if (key == kTableKeyUp) {
            index = up_arrow(index);
        } else if (key == kTableKeyDown) {
            index = down_arrow(index);
        }
    }
    con_window(1, 1, kScreenColumns, kScreenRows);
    return 0;
}

int down_arrow(int index) {
    return scroll_table_down(index, kReviewRows, write_review_row);
}

int up_arrow(int index) {
    return scroll_table_up(index, kReviewRows, write_review_row);
}
