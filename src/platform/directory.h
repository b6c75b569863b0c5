// Directory search in the current directory, as the file choosers need it.
#pragma once

// A found name: at most 12 characters (the 8.3 names VORN writes) and the terminator.
constexpr int kFoundNameSize = 13;

// Fills names[0] onwards with the regular, non-hidden files of the current directory whose
// names match `pattern` ('*' and '?' wildcards, case ignored, so "*.VRF" lists exp1.vrf)
// and are at most 12 characters long. The names are as they are on disk, sorted ignoring
// case so that the order does not depend on the file system. At most `capacity` names are
// stored (the first ones in that order); returns how many were.
int find_files(const char* pattern, char (*names)[kFoundNameSize], int capacity);

// The name as it is on disk of the ordinary file in the current directory whose name is
// `name` ignoring case: `name` itself when that exists, else the first such name in the
// order above. False when there is none (or `name` is longer than 12 characters).
bool find_file_ignoring_case(const char* name, char (&found)[kFoundNameSize]);
