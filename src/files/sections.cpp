// The section scanning that the readers of the defaults, protocol and results files share.
#include <cstring>

#include "files/results_files.h"
#include "platform/files.h"
#include "shell/shell.h"

namespace {

// A marker has to begin within this many lines of where the last read stopped.
constexpr int kMarkerSearchLines = 8;

}  // namespace

void read_lines(const char* kw, const char* fname_in, TextFile** fptr) {
    char one_line[kLineSize];
    const int n_chars = static_cast<int>(std::strlen(kw));
    for (int safety1 = 0; safety1 < kMarkerSearchLines; ++safety1) {
        if (file_gets(one_line, kLineSize, *fptr) == nullptr) {
            break;
        }
        if (compare_string(one_line, kw, n_chars) == 0) {
            return;
        }
    }
    file_error(fname_in, "read", fptr);
}

int compare_string(const char* string1, const char* string2, int how_many) {
    for (int i = 0; i < how_many; ++i) {
        if (string1[i] != string2[i]) {
            return 1;
        }
        if (string1[i] == '\0') {
            return 0;  // both end here: nothing after the terminators to compare
        }
    }
    return 0;
}

void copy_string(char* s1, const char* s2, std::size_t capacity) {
    if (capacity == 0) {
        return;
    }
    std::size_t i = 0;
    for (; i + 1 < capacity && s2[i] != '\0' && s2[i] != ' ' && s2[i] != '\n'; ++i) {
        s1[i] = s2[i];
    }
    s1[i] = '\0';
}

bool is_end_line(const char* line) {
    return compare_string(line, "ENDHERE", 6) == 0;
}

void read_line_or_fail(char (&line)[kLineSize], const char* fname_in, TextFile** fptr) {
    if (file_gets(line, kLineSize, *fptr) == nullptr) {
        file_error(fname_in, "read", fptr);
    }
}

void read_section_value(const char* kw, const char* fname_in, TextFile** fptr,
                        char (&line)[kLineSize]) {
    read_lines(kw, fname_in, fptr);
    read_line_or_fail(line, fname_in, fptr);
}
