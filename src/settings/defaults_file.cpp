// The defaults file: the two toluene volumes and the background colour between runs.
#include <cstring>

#include "files/results_files.h"
#include "platform/files.h"
#include "settings/settings.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

constexpr const char* kDefaultsName = "defaults.vrn";
// At most this many characters may stand before a #, and before the blank after a volume.
constexpr int kMostBeforePound = 100;
constexpr int kMostVolumeCharacters = 4;

[[noreturn]] void damaged() {
    file_error(kDefaultsName, "read", &ds.fp1);
}

// Reads a volume field into `field` (filled with "00000"): its characters up to and
// including the blank that ends it.
void read_volume_field(char (&field)[6]) {
    int index = 0;
    int safety = 0;
    for (;;) {
        const int c = file_getc(ds.fp1);
        if (c == kEndOfFile) {
            return;
        }
        if (c != ' ' && ++safety > kMostVolumeCharacters) {
            damaged();
        }
        field[index++] = static_cast<char>(c);
        if (c == ' ') {
            return;
        }
    }
}

// True when the text begins with a decimal number, as the conversion reads it.
bool holds_a_number(const char* text) {
    const char* p = text;
    while (*p == '\t') {
        ++p;
    }
    if (*p == '+' || *p == '-') {
        ++p;
    }
    return starts_with_digit(p) || (p[0] == '.' && starts_with_digit(p + 1));
}

}  // namespace

void set_defaults() {
    ds.fp1 = file_open_read(kDefaultsName);
    if (ds.fp1 != nullptr) {
        read_defaults();
    } else {
        write_defaults();
    }
}

void read_defaults() {
    char t_added_file_st[6] = "00000";
    char t_removed_file_st[6] = "00000";
    char b_color_string[2] = "1";

    read_lines("BEGINHERE", kDefaultsName, &ds.fp1);
    find_pound();
    read_volume_field(t_added_file_st);
    ds.t_added = leading_double(t_added_file_st);
    find_pound();
    read_volume_field(t_removed_file_st);
    ds.t_removed = leading_double(t_removed_file_st);
    // A removed volume of 0 or less would make the correction factor divide by zero.
    if (!holds_a_number(t_added_file_st) || ds.t_removed <= 0.0 || !(ds.t_added > ds.t_removed)) {
        damaged();
    }
    find_pound();
    const int c = file_getc(ds.fp1);
    b_color_string[0] = c == kEndOfFile ? '\0' : static_cast<char>(c);
    if (!starts_with_digit(b_color_string)) {
        damaged();
    }
    ds.background_color = b_color_string[0] - '0';
    file_close(ds.fp1);
    ds.fp1 = nullptr;
}

void find_pound() {
    int safety = 0;
    for (;;) {
        const int c = file_getc(ds.fp1);
        if (c == '#') {
            return;
        }
        if (c == kEndOfFile || ++safety > kMostBeforePound) {
            damaged();
        }
    }
}

bool try_write_defaults() {
    ds.fp1 = file_open_write(kDefaultsName);
    if (ds.fp1 == nullptr) {
        return false;
    }
    file_printf(ds.fp1, "/%s/\n\n", kDefaultsName);
    file_printf(ds.fp1, "/DO NOT EDIT OR MODIFY THIS FILE/\n");
    file_printf(ds.fp1, "/TO CHANGE DEFAULTS USE CHANGE DEFAULTS OPTION FROM ");
    file_printf(ds.fp1, "FROM THE MAIN MENU/\n\n");
    file_printf(ds.fp1, "BEGINHERE\n");
    file_printf(ds.fp1, "#%0.f  \t\t\t/Toluene added/\n", ds.t_added);
    file_printf(ds.fp1, "#%0.f  \t\t\t/Toluene removed/\n", ds.t_removed);
    file_printf(ds.fp1, "#%d    \t\t\t/Background color/\n", ds.background_color);
    file_printf(ds.fp1, "ENDHERE\n\n");
    file_printf(ds.fp1, "/DO NOT EDIT OR MODIFY THIS FILE/   ");
    const bool written = file_commit(ds.fp1);
    ds.fp1 = nullptr;
    return written;
}

void write_defaults() {
    if (!try_write_defaults()) {
        file_error(kDefaultsName, "create", &ds.fp1);
    }
}
