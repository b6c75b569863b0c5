// Results files: section scanning, saving, loading, and the file chooser.
#pragma once

#include <cstddef>

struct TextFile;

// Section scanning of VORN's text files.
//
// Lines are read into buffers of kLineSize characters: one read takes at most 79
// characters and stops after the line feed, so a longer line comes in pieces.
constexpr int kLineSize = 80;

void read_lines(const char* kw, const char* fname_in, TextFile** fptr);
int compare_string(const char* string1, const char* string2, int how_many);
// Copies the first word of s2 (up to its first space or line feed) into s1, which holds
// `capacity` bytes; a longer word is cut so that nothing is written past the field.
void copy_string(char* s1, const char* s2, std::size_t capacity);
template <std::size_t N>
void copy_string(char (&s1)[N], const char* s2) {
    copy_string(s1, s2, N);
}

// The line that ends a list of samples or sample names: its first six characters are
// those of "ENDHERE" (a sample named ENDHERxxx ends the list too).
bool is_end_line(const char* line);
// The next line of the file; at its end the fatal "read" error for fname_in.
void read_line_or_fail(char (&line)[kLineSize], const char* fname_in, TextFile** fptr);
// The single-value section: the marker kw, then the line after it into `line`.
void read_section_value(const char* kw, const char* fname_in, TextFile** fptr,
                        char (&line)[kLineSize]);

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
