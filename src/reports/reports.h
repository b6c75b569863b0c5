// Reports: the sample table window, the results view and the printed report.
#pragma once

void display_window(int yn);
// Main-menu key 4.
void send_to_display();
int down_arr(int index);
int up_arr(int index);

// Main-menu key 5.
void send_to_printer();

// Helpers shared with the counts review, which shows its table in the same window.

// The basal sample's name as the views and the report show it: empty when basal_level
// names no entry of the list.
const char* shown_basal_name();
// Writes one table row from the cursor and keeps it on that row of the table window: a
// row too long for the window is cut before the first value that does not fit whole (the
// rest of the row blank), and writing the last column does not move the cursor onto the
// next row (which would scroll the table out of step).
void write_table_row(const char* row);
// Reads a key of the scrolling tables: an extended key comes back as its scan code minus
// 100 (Up -28, Down -20), every other key as itself, both as a signed 8-bit character.
signed char read_table_key();
constexpr signed char kTableKeyUp = -28;
// The one-row scrolling of a table window of `rows` rows, shared by the results view and
// the counts review. `write_row(i)` writes entry i's row from the cursor. fill_table writes
// entries 1 to `rows` (or to the end of a shorter list) and returns the table's index: the
// entry the next Down brings in, or the last entry when the list fits the window.
int fill_table(int rows, void (*write_row)(int));
int scroll_table_down(int index, int rows, void (*write_row)(int));
int scroll_table_up(int index, int rows, void (*write_row)(int));
constexpr signed char kTableKeyDown = -20;
