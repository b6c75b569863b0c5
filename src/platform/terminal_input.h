// The keyboard side of the terminal: what standard input brings, decoded into keys and
// kept apart from the terminal's answers to VORN's questions.
#pragma once

#include <string>
#include <vector>

#include "platform/key_decoder.h"

// How long ESC waits for the rest of a sequence, in milliseconds: 100, or `setting` (the
// ESCDELAY of the environment, as in other programs on the terminal library, or nullptr)
// where it is a whole number from 0 to 10000.
long escape_delay_ms(const char* setting);
// Starts taking keys, read in `charset`, ESC after the delay ESCDELAY sets.
void input_start(KeyDecoder::Charset charset);
// The next key typed and not yet taken, or kNoKey.
int input_next_key();
// Sleeps until the terminal sends something (which is then read), the monotonic clock
// reaches `until_ms` (never when it is negative), the decoder can decide on what came
// last, or one of the terminal's signals arrives. A terminal that is gone is noted as a
// hang-up.
void input_wait(long until_ms);
// Drops the keys typed ahead: those read, and those still waiting in the terminal.
void input_discard();
// Sends `question` followed by the device attributes request, which every terminal
// answers last, and returns the answers that came, the device attributes included (as the
// key decoder gives them). Waits at most `patience_ms` for them.
std::vector<std::string> input_ask(const std::string& question, long patience_ms);
// Whether one of `answers` is the device attributes: the terminal has answered all before.
bool has_device_attributes(const std::vector<std::string>& answers);

// The monotonic clock in milliseconds.
long monotonic_ms();
