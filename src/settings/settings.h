// Settings: the defaults file and the change defaults dialog.
#pragma once

#include "platform/files.h"

// Reads "defaults.vrn" at start, or writes it with the built-in settings when it is not
// there. A damaged file ends the program.
void set_defaults();
void read_defaults();
// Writes "defaults.vrn" with the settings in effect; a failure ends the program.
void write_defaults();
// The same, but a failure is only reported: kNotWritten, and any earlier file stays as it
// was (kNotSynced: written, but the disk did not confirm the new name).
WriteOutcome try_write_defaults();

// Main-menu key 7.
void change_defaults();
