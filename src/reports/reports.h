// Reports: the sample table window, the results view and the printed report.
#pragma once

void display_window(int yn);
// Main-menu key 4.
void send_to_display();
int down_arr(int index);
int up_arr(int index);

// Main-menu key 5.
void send_to_printer();
