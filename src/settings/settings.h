// Settings: the defaults file and the change defaults dialog.
#pragma once

// Reads "defaults.vrn" at start, or writes it with the built-in settings when it is not
// there. A damaged file ends the program.
void set_defaults();
void read_defaults();
// Writes "defaults.vrn" with the settings in effect; a failure ends the program.
void write_defaults();
// The same, but a failure is only reported: false, and any earlier file stays as it was.
bool try_write_defaults();

// Main-menu key 7.
void change_defaults();
