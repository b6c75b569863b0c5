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
// row too long for the window is cut at its right edge, and writing the last column does
// not move the cursor onto the next row (which would scroll the table out of step).
void write_table_row(const char* row);
// Reads a key of the scrolling tables: an extended key comes back as its scan code minus
// 100 (Up -28, Down -20), every other key as itself, both as a signed 8-bit character.
signed char read_table_key();
constexpr signed char kTableKeyUp = -28;
constexpr signed char kTableKeyDown = -20;
