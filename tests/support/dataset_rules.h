// The rules the one data set must keep whatever the user types or a file holds.
#pragma once

#include <string>

// An empty string when every rule holds, else the first rule found broken: every text
// field terminated within its capacity, init_counts[0], [101] and [102] at 0.0, a list of
// at most 100 entries, and the basal-level lookup inside the arrays.
std::string data_set_rule_broken();
