// Not built yet: returns to the caller so the menu keeps working.
#include "files/results_files.h"

void send_to_file() {}
