// Not built yet: returns to the caller so the menu keeps working.
#include "entry/entry.h"

int gt_cell_line(int) { return 0; }
int gt_target(int) { return 0; }
int gt_blank_cpms() { return 0; }
int get_blevel() { return 0; }
