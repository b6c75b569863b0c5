// The prompts for the assay header: cell line, CAT target, counts from the blank and the
// basal-level entry.
#include "core/assay.h"
#include "entry/entry.h"
#include "platform/console.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

constexpr int kNameField = kHeaderSize;  // 10 characters and the cell the cursor rests on
constexpr int kBlankField = 9;           // 8 characters of counts
constexpr int kBasalDigits = 3;

const char* optional_suffix(int optional) {
    return optional == 0 ? " (optional) " : " ";
}

// Reads a header name into `field` below the prompt on row 12, then wipes prompt and field
// so that the next prompt finds the rows clean. Returns 1 when something was typed.
int read_header_name(char (&field)[kHeaderSize]) {
    char typed[kNameField];
    input_field(35, 14, kNameField, typed);
    blank_at(25, 12, 42);
    blank_at(35, 14, kNameField);
    if (typed[0] == '\0') {
        return 0;
    }
    copy_field(field, typed);
    return 1;
}

// The row-8 message of the blank prompt replaces whatever message was there before.
void blank_message(int x, const char* text) {
    blank_at(21, 8, 40);
    write_at(x, 8, text);
}

void no_such_entry_dialog() {
    make_window();
    write_at_f(11, 5, "There is no entry # %d", ds.basal_level);
    write_at(11, 8, "Press ENTER to continue");
    pause_me(0);
    con_flush_keys();
    con_background(ds.background_color);
}

}  // namespace

int gt_cell_line(int optional) {
    make_big_window();
    write_at_f(optional == 0 ? 27 : 33, 12, "Enter cell line%s", optional_suffix(optional));
    return read_header_name(ds.cell_line);
}

int gt_target(int optional) {
    write_at_f(optional == 0 ? 26 : 32, 12, "Enter target name%s", optional_suffix(optional));
    return read_header_name(ds.cat_target);
}

int gt_blank_cpms() {
    int entries = 0;
    for (;;) {
        write_at(27, 12, "Enter counts from the blank");
        char typed[kBlankField];
        input_field(36, 14, kBlankField, typed);
        if (typed[0] == '\0') {
            return 0;
        }
        // Only three tries are looked at; the fourth answer gives the prompt up.
        if (++entries > 3) {
            return 0;
        }
        if (!starts_with_digit(typed)) {
            blank_message(23, "That was an invalid entry, try again");
            continue;
        }
        const double value = leading_double(typed);
        if (value > vorn::kMaxBlankCounts) {
            blank_message(22, "Counts from the blank are out of range");
            continue;
        }
        ds.blank_counts = value;
        return 1;
    }
}

int get_blevel() {
    make_big_window();
    write_at(21, 13, "Which entry number is basal level?: ");
    char typed[kBasalDigits + 1];
    bool complained = false;
    for (;;) {
        con_flush_keys();
        con_cursor(CursorShape::kUnderline);
        con_read_line(typed, kBasalDigits);
        con_cursor(CursorShape::kHidden);
        if (starts_with_digit(typed)) {
            break;
        }
        if (!complained) {
            write_at(28, 8, "That was invalid entry.");
            complained = true;
        }
        // Wiping from column 56 leaves the cursor there, so the next answer starts one
        // column further left than the first.
        blank_at(56, 13, 10);
    }
    ds.basal_level = leading_int(typed);
    if (entry_exists(ds.basal_level)) {
        return 0;
    }
    no_such_entry_dialog();
    return 1;
}
