// Not built yet: returns to the caller so the menu keeps working.
#include "settings/settings.h"

void set_defaults() {}
void read_defaults() {}
void find_pound() {}
void write_defaults() {}
