// Not built yet: returns to the caller so the menu keeps working.
#include "entry/entry.h"

void load_protocol() {}
