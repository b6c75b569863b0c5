// Not built yet: returns to the caller so the menu keeps working.
#include "shell/shell.h"

int continue_anyway() { return 1; }
