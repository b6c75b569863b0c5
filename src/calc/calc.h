// Calculation and review: the fold calculation, the initial counts review and its edits.
#pragma once

void calculate_all();

// Main-menu key 3; returns 1 when the review must be shown again.
int display_initial();
int down_arrow(int index);
int up_arrow(int index);

void change_cell_line();
void change_target_name();
int change_sample_name();
int change_sample_cpm();
void change_background();
void restoreme(int which_one);
