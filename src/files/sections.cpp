// Not built yet: returns to the caller so the menu keeps working.
#include "files/results_files.h"

void read_lines(const char*, const char*, TextFile**) {}
int compare_string(const char*, const char*, int) { return 1; }
void copy_string(char*, const char*) {}
