// Results files: section scanning, saving, loading, and the file chooser.
#pragma once

struct TextFile;

// Section scanning of VORN's text files.
void read_lines(const char* kw, const char* fname_in, TextFile** fptr);
int compare_string(const char* string1, const char* string2, int how_many);
void copy_string(char* s1, const char* s2);

// Main-menu key 6.
void send_to_file();
// Load menu key 1.
void load_file();
