// Not built yet: returns to the caller so the menu keeps working.
#include "settings/settings.h"

void change_defaults() {}
