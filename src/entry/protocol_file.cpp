// Protocol files: reading one into the data set, and its preview beside the chooser.
#include <cstdio>

#include "core/dos_text.h"
#include "core/protocol_format.h"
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

constexpr int kPreviewNames = 15;

[[noreturn]] void cannot_open_protocol(const char* pname) {
    cannot_open_message(pname);
    con_clear();
    char message[64];
    std::snprintf(message, sizeof message, "Cannot open %s", pname);
    program_exit(1, message);
}

// The protocol into the data set: its header, its names as entries 1 to n (at most 100),
// and the end line after them, by which loading finds the end of the names.
void take_protocol(const vorn::Protocol& protocol) {
    copy_field(ds.cell_line, protocol.cell_line.c_str());
    copy_field(ds.cat_target, protocol.target.c_str());
    ds.basal_level = protocol.basal_level;
    int i = 1;
    for (const std::string& name : protocol.names) {
        copy_field(ds.sample_name[i++], name.c_str());
    }
    if (protocol.names_in_file <= kMaxSamples) {
        copy_field(ds.sample_name[protocol.names_in_file + 1], protocol.end_line.c_str());
    }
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
    for (int i = 1; i <= kPreviewNames && !vorn::is_end_line(ds.sample_name[i]); ++i) {
        con_printf("  # %3d", i);
        con_printf("    %s\r\n", ds.sample_name[i]);
    }
    con_goto(1, 20);
    con_printf("Protocol %s contains %d sample names", pname, n);
}

}  // namespace

void peek_in(const char* pname) {
    OpenFailure failure = OpenFailure::kNone;
    ds.fp6 = file_open_read(pname, &failure);
    if (failure == OpenFailure::kCannotOpen) {
        cannot_open_protocol(pname);
    }
    if (ds.fp6 == nullptr) {
        file_error(pname, "read", &ds.fp6);
    }
    const auto parsed = vorn::read_protocol_file(file_bytes(ds.fp6), pname);
    if (!parsed.ok()) {
        file_error(pname, "read", &ds.fp6);
    }
    file_close(ds.fp6);
    ds.fp6 = nullptr;
    take_protocol(*parsed.value);

    draw_preview(pname, parsed.value->names_in_file);
    con_window(5, 3, 20, 23);
}
