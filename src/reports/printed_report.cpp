// Not built yet: returns to the caller so the menu keeps working.
#include "reports/reports.h"

void send_to_printer() {}
