// Data entry: the header prompts, keyboard entry of counts, protocol files and the load menu.
#pragma once

// Header prompts. The name prompts and the blank prompt return 1 when a value was taken,
// 0 when the user gave up; get_blevel returns 0 when the answer is accepted and 1 when it
// must be asked again.
int gt_cell_line(int optional);
int gt_target(int optional);
int gt_blank_cpms();
int get_blevel();

// Main-menu key 1.
void input_from_keyboard();
// The counts stored for a sample's typed counts: the number typed, or 0.33 when it is
// unusable (not beginning with a digit, 0 or less) and 0.66 when it is above 220000, so
// that no entered sample ever holds 0.0, the end marker of the list.
double counts_from_text(const char* typed);
// "Enter counts for <name>" centred on `prompt_row` of the big window, the counts typed
// into the field at column 35 of `field_row`, and what counts_from_text makes of them.
double ask_counts_for(const char* name, int prompt_row, int field_row);

// Reads protocol `pname` into the data set and previews it beside the protocol chooser.
void peek_in(const char* pname);
void load_protocol();
void add_protocol();

// Main-menu key 2: the load menu.
void input_from_file();
