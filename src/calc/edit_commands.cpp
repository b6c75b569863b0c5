// The edit commands of the counts review: each changes one item of the data set in the
// green change window drawn over the middle of the table.
#include <cstring>

#include "calc/calc.h"
#include "core/assay.h"
#include "core/decimal.h"
#include "platform/console.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

// The saved screen area: what the change window and the invalid-entry dialog cover.
constexpr int kAreaLeft = 21;
constexpr int kAreaTop = 9;
constexpr int kAreaRight = 60;
constexpr int kAreaBottom = 16;

constexpr int kMessageWaitMs = 2000;

void save_area() {
    con_save_rect(kAreaLeft, kAreaTop, kAreaRight, kAreaBottom, &ds.buff[0][0]);
}

// An input field of the change window: white while typed in, black text. The background
// stays white until the caller sets it back.
void change_field(int x, int y, int width, char* buffer) {
    con_background(kWhite);
    read_field(x, y, width, buffer);
}

void clear_frame_inside() {
    for (int y = 2; y <= 7; ++y) {
        blank_at(2, y, 38);
    }
}

// A refusal message: the error tune, then two seconds to read it.
void refuse_with(int x, int y, const char* message) {
    write_at(x, y, message);
    wrong();
    con_wait_ms(kMessageWaitMs);
}

// Asks for an entry number in the change window; 0 when the dialog is over (empty answer,
// invalid entry or no such entry), else the number of an existing entry. The name command
// erases the prompt before it answers, the counts command clears the whole window; their
// "no entry" message stands in a column of its own.
int ask_entry_number(bool clear_prompt, int message_column) {
    char smpl_nmbr_str[4];
    write_at(8, 4, "Enter sample number: ");
    change_field(29, 4, 4, smpl_nmbr_str);
    con_background(kGreen);
    if (clear_prompt) {
        blank_at(8, 4, 27);
    }
    if (smpl_nmbr_str[0] == '\0') {
        restoreme(0);
        return 0;
    }
    if (!starts_with_digit(smpl_nmbr_str)) {
        invalid_entry();
        restoreme(0);
        return 0;
    }
    if (!clear_prompt) {
        clear_frame_inside();
    }
    const int smpl_nmbr = leading_int(smpl_nmbr_str);
    if (!entry_exists(smpl_nmbr)) {
        con_goto(message_column, 4);
        con_printf("There is no entry # %d", smpl_nmbr);
        wrong();
        con_wait_ms(kMessageWaitMs);
        restoreme(0);
        return 0;
    }
    return smpl_nmbr;
}

int centred_at(int width, const char* text) {
    return (width - static_cast<int>(std::strlen(text))) / 2;
}

// The blank's own refusal: the window drawn again, empty, and the message in red.
void refuse_blank(const char* message) {
    make_change_window("CHANGE BLANK COUNTS");
    con_text_color(kRed);
    refuse_with(7, 5, message);
    con_flush_keys();
}

// The rest of the cell line and target commands, below the current name: a new name typed
// in its place. False, with the screen put back, when nothing was typed.
bool take_new_header_name(char (&field)[kHeaderSize]) {
    char new_name[kHeaderSize];
    write_at(13, 5, "Enter new name:");
    change_field(16, 7, 11, new_name);
    if (new_name[0] == '\0') {
        restoreme(0);
        return false;
    }
    ds.saved_yes = 0;
    copy_field(field, new_name);
    return true;
}

}  // namespace

void change_cell_line() {
    save_area();
    make_change_window("CHANGE CELL LINE");
    write_at_f(centred_at(19, ds.cell_line), 3, "Current cell line is %s", ds.cell_line);
    if (take_new_header_name(ds.cell_line)) {
        restoreme(1);
    }
}

void change_target_name() {
    save_area();
    make_change_window("CHANGE TARGET");
    write_at_f(centred_at(17, ds.cat_target), 3, "Current target name is %s", ds.cat_target);
    if (take_new_header_name(ds.cat_target)) {
        restoreme(2);
    }
}

int change_sample_name() {
    char new_name_string[kNameSize];
    save_area();
    make_change_window("CHANGE SAMPLE NAME");
    const int smpl_nmbr = ask_entry_number(true, 9);
    if (smpl_nmbr == 0) {
        return 1;
    }
    const char* name = ds.sample_name[smpl_nmbr];
    write_at_f(7, 3, "Current name for entry # %d", smpl_nmbr);
    write_at_f(centred_at(37, name), 4, "is %s", name);
    write_at(13, 5, "Enter new name:");
    change_field(13, 7, 16, new_name_string);
    con_background(kGreen);
    if (new_name_string[0] == '\0') {
        restoreme(0);
        return 1;
    }
    ds.saved_yes = 0;
    copy_field(ds.sample_name[smpl_nmbr], new_name_string);
    restore_screen();
    return 0;
}

int change_sample_cpm() {
    char new_cpms_string[10];
    save_area();
    make_change_window("CHANGE SAMPLE CPM");
    const int smpl_nmbr = ask_entry_number(false, 10);
    if (smpl_nmbr == 0) {
        return 1;
    }
    const char* name = ds.sample_name[smpl_nmbr];
    write_at_f(7, 3, "Current CPM's for entry # %d", smpl_nmbr);
    con_goto(centred_at(30, name) + 1, 4);
    con_printf("(%s)", name);
    write_whole_at_f(con_where_x(), 4, 39, " = %.2f", ds.init_counts[smpl_nmbr]);
    write_at(13, 5, "Enter new value:");
    change_field(17, 7, 10, new_cpms_string);
    con_background(kGreen);
    if (new_cpms_string[0] == '\0') {
        restoreme(0);
        return 1;
    }
    if (!starts_with_digit(new_cpms_string)) {
        invalid_entry();
        restoreme(0);
        return 1;
    }
    const double v = leading_double(new_cpms_string);
    // A count that a results file would hold as 0.000000 is as unusable as 0: loading the
    // file again would end the list there.
    if (v > vorn::kMaxCounts || v <= 0.0 || vorn::shows_as_zero_with_six_decimals(v)) {
        clear_frame_inside();
        if (v > vorn::kMaxCounts) {
            refuse_with(13, 5, "Number to big");
        } else {
            refuse_with(12, 5, "Number to small");
        }
        restoreme(0);
        return 1;
    }
    ds.saved_yes = 0;
    ds.init_counts[smpl_nmbr] = v;
    restore_screen();
    return 0;
}

void change_background() {
    char new_background_string[9];
    save_area();
    make_change_window("CHANGE BLANK COUNTS");
    write_at(3, 3, "Current counts from blank = ");
    write_whole_at_f(31, 3, 39, "%.2f", ds.blank_counts);
    write_at(13, 5, "Enter new counts:");
    change_field(17, 7, 9, new_background_string);
    if (new_background_string[0] == '\0') {
        restoreme(0);
        return;
    }
    if (!starts_with_digit(new_background_string)) {
        invalid_entry();
        restoreme(0);
        return;
    }
    const double v = leading_double(new_background_string);
    if (v > vorn::kMaxBlankCounts) {
        refuse_blank("That is out of linear range");
        restoreme(0);
        return;
    }
    if (v <= 0.0) {
        refuse_blank("That was not a valid entry");
        restoreme(0);
        return;
    }
    ds.blank_counts = v;
    restoreme(3);
    ds.saved_yes = 0;
}

void restoreme(int which_one) {
    con_text_color(kYellow);
    con_background(ds.background_color);
    con_window(1, 1, kScreenColumns, kScreenRows);
    if (which_one == 1) {
        blank_at(17, 23, 10);
        con_printf("%s", ds.cell_line);
    } else if (which_one == 2) {
        blank_at(38, 23, 10);
        con_printf("%s", ds.cat_target);
    } else if (which_one == 3) {
        blank_at(69, 23, 8);
        con_printf("%.2f", ds.blank_counts);
    }
    con_restore_rect(kAreaLeft, kAreaTop, kAreaRight, kAreaBottom, &ds.buff[0][0]);
    con_window(2, 3, 79, 21);
}
