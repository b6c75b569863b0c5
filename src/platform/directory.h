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
