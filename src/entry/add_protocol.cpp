// Load menu key 3: a new protocol file typed in at the keyboard.
#include <cctype>
#include <cstring>

#include "core/protocol_format.h"
#include "entry/entry.h"
#include "files/results_files.h"
#include "platform/console.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

constexpr int kFileNameField = 9;  // 8 characters of file name
constexpr double kNameEntered = 0.33;

// The typed name up to its first point, with ".VRP", all in upper case.
void build_protocol_name(const char* pfn_ini, char (&pfn)[kFileNameSize]) {
    copy_field(pfn, pfn_ini);
    if (char* point = std::strchr(pfn, '.')) {
        *point = '\0';
    }
    std::strncat(pfn, ".vrp", sizeof pfn - std::strlen(pfn) - 1);
    for (char* c = pfn; *c != '\0'; ++c) {
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
}

bool overwrite_confirmed(const char* pfn) {
    make_window();
    write_at_f(9, 4, "File %s already exists", pfn);
    write_at(6, 6, "Is it OK to overwrite it? (y/n)");
    con_flush_keys();
    return std::toupper(con_getkey_echo()) == 'Y';
}

// The file name, asked in the dialog box. False when nothing is to be written.
bool ask_file_name(char (&pfn)[kFileNameSize]) {
    make_window();
    write_at(6, 4, "Enter filename for new protocol");
    char pfn_ini[kFileNameField];
    input_field(17, 6, kFileNameField, pfn_ini);
    if (pfn_ini[0] == '\0') {
        restore_screen();
        return false;
    }
    if (file_name_allowed(pfn_ini) == 0) {
        invalid_entry();
        return false;
    }
    build_protocol_name(pfn_ini, pfn);
    // A protocol of that name in other letters is the same file to the user: the question
    // names it, and it is replaced under its own spelling.
    char existing[kFoundNameSize];
    if (find_file_ignoring_case(pfn, existing)) {
        copy_field(pfn, existing);
        if (!overwrite_confirmed(pfn)) {
            restore_screen();
            return false;
        }
    }
    restore_screen();
    return true;
}

// Up to 100 names, each marked as entered so that the basal-level question accepts it.
// Returns how many were typed.
int ask_sample_names() {
    con_clear();
    make_big_window();
    int n = 0;
    while (n < kMaxSamples) {
        write_at_f(24, 12, "Enter designation for the sample # %d", n + 1);
        char sn_tmp[kNameSize];
        input_field(34, 14, kNameSize, sn_tmp);
        if (sn_tmp[0] == '\0') {
            break;
        }
        ++n;
        copy_field(ds.sample_name[n], sn_tmp);
        ds.init_counts[n] = kNameEntered;
    }
    return n;
}

// The protocol the names and header fields typed make.
vorn::Protocol typed_protocol(int n) {
    vorn::Protocol protocol;
    protocol.cell_line = ds.cell_line;
    protocol.target = ds.cat_target;
    protocol.basal_level = ds.basal_level;
    for (int k = 1; k <= n; ++k) {
        protocol.names.emplace_back(ds.sample_name[k]);
    }
    protocol.names_in_file = n;
    return protocol;
}

// Writes the protocol completely or not at all.
WriteOutcome write_protocol(const char* pfn, int n) {
    ds.fp5 = file_open_write(pfn);
    if (ds.fp5 == nullptr) {
        return WriteOutcome::kNotWritten;
    }
    file_write(ds.fp5, vorn::write_protocol_file(typed_protocol(n), pfn));
    const WriteOutcome outcome = file_commit(ds.fp5);
    ds.fp5 = nullptr;
    return outcome;
}

}  // namespace

void add_protocol() {
    if (!may_replace_data_set()) {
        return;
    }
    clear_sample_list();
    char pfn[kFileNameSize];
    if (!ask_file_name(pfn)) {
        return;
    }
    if (gt_cell_line(0) == 0) {
        copy_field(ds.cell_line, "VOID");
    }
    if (gt_target(0) == 0) {
        copy_field(ds.cat_target, "VOID");
    }
    const int n = ask_sample_names();
    if (n == 0) {
        return;
    }
    while (get_blevel() != 0) {
    }
    clear_sample_list();
    // A protocol that cannot be written is reported, and the program goes on.
    const WriteOutcome outcome = write_protocol(pfn, n);
    if (outcome == WriteOutcome::kNotWritten) {
        write_failed_dialog("create", pfn);
        return;
    }
    if (outcome == WriteOutcome::kNotSynced) {
        not_synced_dialog(pfn);
    }
    restore_screen();
}
