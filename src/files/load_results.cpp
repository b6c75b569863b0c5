// Not built yet: returns to the caller so the menu keeps working.
#include "files/results_files.h"

void load_file() {}
