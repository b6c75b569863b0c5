// VORN's data files: DOS text files in the current directory.
//
// Reading is in text mode: a CR LF pair reads as one '\n', and a byte 26 (Ctrl-Z) is the
// end of the file. Writing turns every '\n' into CR LF. A file being written goes to a
// temporary file beside it and only replaces the real name when file_commit() has written,
// flushed and closed everything, so a failed write never leaves a damaged file behind.
#pragma once

#include "platform/format_check.h"

struct TextFile;

constexpr int kEndOfFile = -1;

// Opens an existing file for reading; nullptr when it cannot be opened.
TextFile* file_open_read(const char* name);
// True when an ordinary file of that name exists (readable or not).
bool file_exists(const char* name);
// The next character, or kEndOfFile.
int file_getc(TextFile* file);
// Reads at most size - 1 characters, stopping after a '\n', and terminates the buffer.
// Returns nullptr, with the buffer untouched, when the file has no more characters.
char* file_gets(char* buffer, int size, TextFile* file);

// Starts writing a file; nullptr when it cannot be created.
TextFile* file_open_write(const char* name);
// A formatted write; a failure is remembered and reported by file_commit().
void file_printf(TextFile* file, const char* format, ...) VORN_PRINTF(2, 3);
// Finishes a written file and puts it in place under its name. Returns false, leaving any
// earlier file of that name as it was, when anything in the writing failed. The handle is
// gone afterwards in either case.
bool file_commit(TextFile* file);

// Closes a file opened for reading, or gives up a file being written (its temporary file is
// removed and the real name keeps what it had). Accepts nullptr.
void file_close(TextFile* file);

// Test hooks: make the n-th file_printf() from now fail (1 = the next one; 0 = none), or
// the close of the next file committed.
void file_fail_write_number(int n);
void file_fail_next_close();
