// Main-menu key 7: the toluene volumes or the background colour, saved at once.
#include "core/assay.h"
#include "platform/console.h"
#include "settings/settings.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

// Reads a volume typed after a prompt, in the prompt's own colours.
void read_volume(char* buffer, int limit) {
    con_cursor(CursorShape::kUnderline);
    con_read_line(buffer, limit);
    con_cursor(CursorShape::kHidden);
}

void show_volumes(int row) {
    write_at_f(18, row, "You are adding %.2f microliters of toluene", ds.t_added);
    write_at_f(18, row + 1, "and removing %.2f microliters of toluene", ds.t_removed);
}

void out_of_range(const char* message) {
    write_at(22, 15, message);
    con_goto(28, 17);
    pause_me(1);
}

void refuse_volumes(const char* first_line, int first_column, const char* second_line) {
    make_window();
    write_at(first_column, 4, first_line);
    if (second_line != nullptr) {
        write_at(10, 5, second_line);
    }
    write_at(10, 8, "Press ENTER to continue");
    pause_me(0);
    restore_screen();
}

// Saves the settings just changed. When the file cannot be written the change is taken
// back, so that the settings in effect are always those in the file, and the data set in
// memory is kept. A file in place whose new name the disk did not confirm counts as saved:
// *not_synced tells the caller to say so once its own screen is done.
bool save_changed_settings(double old_added, double old_removed, int old_color, bool* not_synced) {
    const WriteOutcome outcome = try_write_defaults();
    *not_synced = outcome == WriteOutcome::kNotSynced;
    if (outcome != WriteOutcome::kNotWritten) {
        return true;
    }
    ds.t_added = old_added;
    ds.t_removed = old_removed;
    ds.background_color = old_color;
    write_failed_dialog("create", "defaults.vrn");
    return false;
}

// A volume typed after `prompt` on `row`, at most `digits` characters. False, the dialog
// being over, when nothing was typed, it is not a number, or it lies outside `lowest` to
// `highest` (then `range_message` is shown).
bool ask_volume(int row, const char* prompt, int digits, int lowest, int highest,
                const char* range_message, int& volume) {
    char typed[5];
    write_at(20, row, prompt);
    read_volume(typed, digits);
    if (typed[0] == '\0') {
        return false;
    }
    if (!starts_with_digit(typed)) {
        invalid_entry();
        return false;
    }
    volume = leading_int(typed);
    if (volume > highest || volume < lowest) {
        out_of_range(range_message);
        return false;
    }
    return true;
}

void change_volumes() {
    make_big_window();
    write_at(32, 3, "Current settings:");
    show_volumes(5);

    int t_added_temp = 0;
    int t_removed_temp = 0;
    if (!ask_volume(8, "Enter new ammount for added toluene: ", 4, vorn::kLeastAdded,
                    vorn::kMostAdded, "Number has to be between 10 and 1000", t_added_temp) ||
        !ask_volume(10, "Enter new ammount for removed toluene: ", 3, vorn::kLeastRemoved,
                    vorn::kMostRemoved, "Number has to be between 9 and 999", t_removed_temp)) {
        return;
    }
    if (t_removed_temp > t_added_temp) {
        refuse_volumes("Just how do you think to remove", 4, "more than you added?");
        return;
    }
    if (t_removed_temp == t_added_temp) {
        refuse_volumes("You think you have steady hand?", 5, nullptr);
        return;
    }

    const double old_added = ds.t_added;
    const double old_removed = ds.t_removed;
    ds.t_added = t_added_temp;
    ds.t_removed = t_removed_temp;
    write_at(28, 12, "Saving new settings...");
    bool not_synced = false;
    if (!save_changed_settings(old_added, old_removed, ds.background_color, &not_synced)) {
        return;
    }
    write_at(50, 12, "Done");
    write_at(34, 15, "New settings:");
    show_volumes(17);
    con_goto(27, 21);
    pause_me(1);
    if (not_synced) {
        not_synced_dialog("defaults.vrn");
    }
}

void change_color() {
    con_clear();
    make_big_window();
    write_at_f(30, 3, "Current setting is %d", ds.background_color);
    write_at(32, 6, "Available colors:");
    constexpr const char* kColors[] = {"0)  BLACK", "1)  BLUE",    "2)  GREEN", "3)  CYAN",
                                       "4)  RED",   "5)  MAGENTA", "6)  BROWN"};
    int row = 8;
    for (const char* color : kColors) {
        write_at(36, row++, color);
    }
    write_at(34, 16, "Your choice:");

    con_flush_keys();
    const int tmp1 = con_getkey();
    if (tmp1 == kKeyEnter) {
        return;
    }
    if (tmp1 < '0' || tmp1 > '6') {
        invalid_entry();
        return;
    }
    const char tmp1_str[2] = {static_cast<char>(tmp1), '\0'};
    const int tmp1_int = leading_int(tmp1_str);
    const int old_color = ds.background_color;
    ds.background_color = tmp1_int;
    write_at(28, 18, "Saving new settings...");
    bool not_synced = false;
    if (!save_changed_settings(ds.t_added, ds.t_removed, old_color, &not_synced)) {
        return;
    }
    write_at(50, 18, "Done");
    con_goto(28, 20);
    pause_me(1);
    if (not_synced) {
        not_synced_dialog("defaults.vrn");
    }
    restore_screen();
}

}  // namespace

void change_defaults() {
    make_window();
    con_text_color(kYellow);
    write_at(13, 3, "CHANGING DEFAULTS");
    con_text_color(kWhite);
    write_at(11, 5, "1) Ammount of toluene");
    write_at(11, 7, "2) Background color");
    const int one_two = con_getkey();
    restore_screen();
    if (one_two == kKeyEnter) {
        return;
    }
    if (one_two == '1') {
        change_volumes();
    } else if (one_two == '2') {
        change_color();
    } else {
        invalid_entry();
    }
}
