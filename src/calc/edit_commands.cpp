// Not built yet: returns to the caller so the menu keeps working.
#include "calc/calc.h"

void change_cell_line() {}
void change_target_name() {}
int change_sample_name() { return 1; }
int change_sample_cpm() { return 1; }
void change_background() {}
void restoreme(int) {}
