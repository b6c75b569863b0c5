// Not built yet: returns to the caller so the menu keeps working.
#include "reports/reports.h"

void display_window(int) {}
void send_to_display() {}
int down_arr(int index) { return index; }
int up_arr(int index) { return index; }
