// Results files: saving, loading, and the recovery file.
#pragma once

#include "platform/files.h"

// Main-menu key 6.
void send_to_file();
// Writes the results file of the current data set under `name` (which is also its first
// line), replacing any file of that name. The file appears complete or not at all
// (kNotWritten); once it is in place (kWritten, or kNotSynced when the directory's sync
// failed) the new file's stamp goes into the data set.
WriteOutcome write_results_file(const char* name);
// 1 when a typed file name keeps the file in the current directory and readable by every
// program: printable ASCII only, no '/' or '\\', and something before the first point (so
// never a hidden file). 0 otherwise, empty text too.
int file_name_allowed(const char* typed);
// Load menu key 1.
void load_file();

// Keeps an unsaved data set in a new results file named RECOVnnn.VRF, the first number not
// taken (taken by another VORN at the same moment included), and puts that name into
// `name`. False when there was nothing to keep or it could not be written. Called from the
// main flow when the program is made to stop. *not_synced (when given) is set when the file
// is in place but the disk did not confirm its name.
bool save_recovery_file(char* name, int size, bool* not_synced = nullptr);
