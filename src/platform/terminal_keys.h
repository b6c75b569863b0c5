// Keys from the terminal as the PC keyboard delivers them.
#pragma once

// What decode_terminal_key gives for something that is no key of the PC keyboard.
constexpr int kNoKey = -1;

// Turns what wget_wch reported (is_key_code: it returned KEY_CODE_YES) into a key code for
// the console: a code page 437 byte, or ConsoleBackend::kExtendedKey | scan code. Characters
// code page 437 lacks, and keys the PC keyboard has no code for, give kNoKey.
int decode_terminal_key(bool is_key_code, unsigned int value);
