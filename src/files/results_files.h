// Results files: section scanning, saving, loading, and the file chooser.
#pragma once

struct TextFile;

// Section scanning of VORN's text files.
void read_lines(const char* kw, const char* fname_in, TextFile** fptr);
int compare_string(const char* string1, const char* string2, int how_many);
void copy_string(char* s1, const char* s2);

// Main-menu key 6.
void send_to_file();
// Writes the results file of the current data set under `name` (which is also its first
// line). The file appears complete or not at all; false when anything failed.
bool write_results_file(const char* name);
// 1 when a typed file name keeps the file in the current directory: no '/' or '\\', and
// something before the first point (so never a hidden file). 0 otherwise, empty text too.
int file_name_allowed(const char* typed);
// Load menu key 1.
void load_file();

// Keeps an unsaved data set in a results file named RECOVnnn.VRF, the first number not
// taken, and puts that name into `name`. False when there was nothing to keep or it could
// not be written. Called from the main flow when the program is made to stop.
bool save_recovery_file(char* name, int size);
