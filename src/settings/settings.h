// Settings: the defaults file and the change defaults dialog.
#pragma once

void set_defaults();
void read_defaults();
void find_pound();
void write_defaults();

// Main-menu key 7.
void change_defaults();
