// Not built yet: returns to the caller so the menu keeps working.
#include "calc/calc.h"

void calculate_all() {}
