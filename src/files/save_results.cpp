// Main-menu key 6: the data set saved to a results file.
#include <cstdio>
#include <cstring>

#include "core/results_format.h"
#include "files/results_files.h"
#include "platform/console.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

constexpr int kNameFieldWidth = 9;  // 8 characters of base name
constexpr char kNoName[] = "noname";

// The name dialog; `typed` holds kNameFieldWidth bytes and may come back empty.
void ask_file_name(char* typed) {
    make_window();
    write_at(13, 4, "Enter file name");
    con_text_color(kBlack);
    con_background(kWhite);
    read_field(17, 6, kNameFieldWidth, typed);
    con_text_color(kWhite);
    con_background(kRed);
}

// Everything from the first point on gives way to the results-file extension.
void set_results_file_name(const char* typed) {
    char base[kNameFieldWidth];
    std::size_t length = 0;
    while (length + 1 < sizeof base && typed[length] != '\0' && typed[length] != '.') {
        base[length] = typed[length];
        ++length;
    }
    base[length] = '\0';
    std::snprintf(ds.filename_out, sizeof ds.filename_out, "%s.vrf", base);
}

bool overwrite_confirmed(const char* name) {
    make_window();
    write_at_f((23 - static_cast<int>(std::strlen(name))) / 2, 4, "File %s already exists", name);
    write_at(5, 6, "Is it OK to overwrite it? (y/n)");
    con_flush_keys();
    const int key = con_getkey();
    if (key == 0) {
        con_getkey();  // an extended key declines as one key
    }
    return key == 'Y' || key == 'y';
}

// After a declined question the data set has no file: a later save asks for a name again
// rather than reuse the declined one.
bool declined() {
    copy_field(ds.filename_out, kNoName);
    restore_screen();
    return false;
}

// Gives the data set a results file name of its own. A file of that name in other letters
// is the same file to the user: the question names it, and saving replaces it under its
// own spelling. False when the save must stop.
bool choose_file_name() {
    char typed[kNameFieldWidth];
    ask_file_name(typed);
    if (typed[0] == '\0') {
        restore_screen();
        return false;
    }
    if (file_name_allowed(typed) == 0) {
        invalid_entry();
        return false;
    }
    set_results_file_name(typed);
    char existing[kFoundNameSize];
    if (find_file_ignoring_case(ds.filename_out, existing)) {
        copy_field(ds.filename_out, existing);
        if (!overwrite_confirmed(ds.filename_out)) {
            return declined();
        }
    }
    return true;
}

// A save to the data set's own file asks first when someone else has written that file
// since this VORN loaded or saved it.
bool own_file_unchanged() {
    const FileStamp now = file_stamp(ds.filename_out);
    if (!now.exists || now == ds.results_file_stamp) {
        return true;
    }
    return overwrite_confirmed(ds.filename_out) || declined();
}

bool is_printable_ascii(char c) {
    return c >= 0x20 && c <= 0x7E;
}

}  // namespace

int file_name_allowed(const char* typed) {
    if (typed[0] == '\0' || typed[0] == '.') {
        return 0;
    }
    for (const char* c = typed; *c != '\0'; ++c) {
        if (!is_printable_ascii(*c) || *c == '/' || *c == '\\') {
            return 0;
        }
    }
    return 1;
}

WriteOutcome write_results_file(const char* name) {
    ds.fp2 = file_open_write(name);
    if (ds.fp2 == nullptr) {
        return WriteOutcome::kNotWritten;
    }
    file_write(ds.fp2, vorn::write_results_file(assay_of_data_set(), name));
    FileStamp stamp;
    const WriteOutcome outcome = file_commit(ds.fp2, &stamp);
    ds.fp2 = nullptr;
    if (outcome != WriteOutcome::kNotWritten) {
        ds.results_file_stamp = stamp;
    }
    return outcome;
}

void send_to_file() {
    if (ds.init_counts[1] == 0.0) {
        nothing_entered_dialog(7, "What do you want me to save?");
        return;
    }
    char name_before[kFileNameSize];
    copy_field(name_before, ds.filename_out);
    const bool named = std::strcmp(ds.filename_out, kNoName) != 0;
    if (named ? !own_file_unchanged() : !choose_file_name()) {
        return;
    }
    const WriteOutcome outcome = write_results_file(ds.filename_out);
    if (outcome == WriteOutcome::kNotWritten) {
        // The data set stays as it was, unsaved, and the user can try again.
        write_failed_dialog("write", ds.filename_out);
        copy_field(ds.filename_out, name_before);
        return;
    }
    // The file is in place under its name: saved, even when the disk could not confirm it.
    ds.saved_yes = 1;
    if (outcome == WriteOutcome::kNotSynced) {
        not_synced_dialog(ds.filename_out);
    }
    restore_screen();
}
