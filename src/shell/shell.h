// The application shell: main loop, welcome screen, the framed windows and the common
// prompts every command shares, and the unsaved-results guard.
#pragma once

#include "platform/format_check.h"

struct TextFile;

// The whole program from the welcome screen to the exit sequence; returns the exit status.
int vorn_main();
// Called at the start of every pass of the main loop, before the menu is drawn: the soak
// test checks there that each command left the console and the data set as it must.
extern void (*menu_command_observer)();
void main_menu();
void welcome_msg();

// The dialog box: columns 21-60, rows 8-17 as the text window, white on red, framed on
// window rows 2-9. Callers write on window rows 3-8, columns 2-39.
void make_window();
// Clears the screen and frames it on rows 2-24; returns in the standard screen state.
void make_big_window();
// The green change window over columns 21-60, rows 9-16, titled `ww`.
void make_change_window(const char* ww);
// Whole screen, yellow on the user's background colour. Draws nothing.
void restore_screen();
// Blanks `number_of_chars` cells from the cursor in the current colours; the cursor stays.
void delchars(int number_of_chars);
// Waits for ENTER, first writing "Press ENTER to continue..." when yn is 1. Returns 13.
int pause_me(int yn);
// The error tune, one second.
void wrong();
void invalid_entry();
// The dialog of a command that finds no data set: `question` ("What do you want me to
// save?" and the like) at `question_column` of dialog row 4, "You didn't enter any
// numbers" below it, then a wait for ENTER.
void nothing_entered_dialog(int question_column, const char* question);
// The fatal file error: closes *fptr (when given and open), shows the message and ends the
// program with exit status 1.
[[noreturn]] void file_error(const char* file_name, const char* rw, TextFile** fptr);

// A dialog that cannot write a file but must not end the program: the dialog box with
// "Error has occured while attempting to <rw>" and the file name, then a wait for ENTER.
void write_failed_dialog(const char* rw, const char* file_name);
// A file was saved, but the disk did not confirm its new name: the dialog box says that the
// change may not survive a power cut, then waits for ENTER. The save counts as done.
void not_synced_dialog(const char* file_name);

// A horizontal frame line from the cursor: `left`, `middle_count` double lines, `right`.
void frame_line(int left, int right, int middle_count);
// Cursor to (x, y) of the current window, then `count` cells blanked with delchars; the
// cursor stays at (x, y).
void blank_at(int x, int y, int count);
// Cursor to (x, y) of the current window, then the text.
void write_at(int x, int y, const char* text);
void write_at_f(int x, int y, const char* format, ...) VORN_PRINTF(3, 4);
// The same for a value that must be read whole: written only when it ends at `last_column`
// or before it (the last column inside a frame), else left out rather than run over the
// frame, which would show a number in two parts.
void write_whole_at_f(int x, int y, int last_column, const char* format, ...) VORN_PRINTF(4, 5);

// Reads a line into an input field of `width` cells at (x, y): the field is blanked in the
// current colours, typed-ahead keys are discarded, and at most width - 1 characters are
// read with the cursor shown. The colours are left as they are. `buffer` holds width bytes.
void read_field(int x, int y, int width, char* buffer);
// The same in the usual colours: black on white while typing, then yellow on the user's
// background colour again.
void input_field(int x, int y, int width, char* buffer);

// Asks whether to save an unsaved data set first: 1 go on, 0 cancel.
int continue_anyway();
// Before a command replaces the data set: asks continue_anyway only when there are counts
// and they are unsaved. True when the command may go on.
bool may_replace_data_set();
