// Results files: saving, loading, and the recovery file.
#pragma once

#include <string>
#include <vector>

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

// What became of an unsaved data set when the program was made to stop.
struct Recovery {
    bool needed = false;  // there was an unsaved data set
    std::string file;     // the file that keeps it; empty when it could not be kept
    // Where it could not be kept and why, one text per place tried ("the current directory:
    // cannot be written (No space left on device)").
    std::vector<std::string> failures;
    bool not_synced = false;  // the file is in place, but the disk did not confirm its name
};

// Keeps an unsaved data set in a new results file named RECOVnnn.VRF, the first number not
// taken (taken by another VORN at the same moment included): in the current directory, or
// where that cannot be, in the places of recovery_places() (made if need be, the file
// readable by the user alone). Nothing is written for a saved or empty data set. Called
// from the main flow when the program is made to stop.
Recovery save_recovery_file();
