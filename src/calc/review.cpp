// Not built yet: returns to the caller so the menu keeps working.
#include "calc/calc.h"

int display_initial() { return 0; }
int down_arrow(int index) { return index; }
int up_arrow(int index) { return index; }
