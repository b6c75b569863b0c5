// Protocol files: reading one into the data set, and its preview beside the chooser.
#include <cstdio>

#include "entry/entry.h"
#include "files/file_chooser.h"
#include "files/results_files.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/program_exit.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

// The name lines read at most: 100 names, the end line, and one more.
constexpr int kMostNameLines = kMaxSamples + 2;
constexpr int kPreviewNames = 15;

[[noreturn]] void cannot_open_protocol(const char* pname) {
    cannot_open_message(pname);
    con_clear();
    char message[64];
    std::snprintf(message, sizeof message, "Cannot open %s", pname);
    program_exit(1, message);
}

// The names up to the end line, which is kept after them as the list's end. Names past the
// 100th are read but not kept. Returns the number of names read.
int read_sample_names(const char* pname) {
    char line[kLineSize];
    read_lines("BEGINHERESAMPLENAMES", pname, &ds.fp6);
    for (int i = 1; i <= kMostNameLines; ++i) {
        read_line_or_fail(line, pname, &ds.fp6);
        const bool end = is_end_line(line);
        if (i <= kMaxSamples || (end && i <= kMaxSamples + 1)) {
            copy_string(ds.sample_name[i], line);
        }
        if (end) {
            return i - 1;
        }
    }
    return kMostNameLines;
}

// The basal-level sample's name, or an empty one when the number is not one of the names
// read (a file edited by hand).
const char* basal_name_of(int n) {
    const int kept = n < kMaxSamples ? n : kMaxSamples;
    return ds.basal_level >= 1 && ds.basal_level <= kept ? ds.sample_name[ds.basal_level] : "";
}

void draw_preview(const char* pname, int n) {
    con_window(24, 3, 77, 23);
    con_clear();
    con_printf("Cell line: %s\r\n", ds.cell_line);
    con_printf("CAT target: %s\r\n", ds.cat_target);
    con_printf("Basal level is sample # %d ", ds.basal_level);
    con_printf("(%s)\r\n", basal_name_of(n));
    for (int i = 1; i <= kPreviewNames && !is_end_line(ds.sample_name[i]); ++i) {
        con_printf("  # %3d", i);
        con_printf("    %s\r\n", ds.sample_name[i]);
    }
    con_goto(1, 20);
    con_printf("Protocol %s contains %d sample names", pname, n);
}

}  // namespace

void peek_in(const char* pname) {
    char line[kLineSize];
    ds.fp6 = file_open_read(pname);
    if (ds.fp6 == nullptr) {
        cannot_open_protocol(pname);
    }
    read_section_value("BEGINHERECELLLINE", pname, &ds.fp6, line);
    copy_string(ds.cell_line, line);
    read_section_value("BEGINHERETARGET", pname, &ds.fp6, line);
    copy_string(ds.cat_target, line);
    read_section_value("BEGINHEREBASALLEVEL", pname, &ds.fp6, line);
    ds.basal_level = leading_int(line);
    const int n = read_sample_names(pname);
    file_close(ds.fp6);
    ds.fp6 = nullptr;

    draw_preview(pname, n);
    con_window(5, 3, 20, 23);
}
