// Main-menu key 1: a whole data set typed in at the keyboard.
#include <cstring>

#include "core/decimal.h"
#include "entry/entry.h"
#include "platform/console.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"

constexpr int kNameFieldWidth = kNameSize;  // 15 characters of designation
constexpr int kCountsFieldWidth = 10;       // 9 characters of counts

// Text that fails the digit test, an empty answer included, is not asked for again but becomes
// kUnusableCounts.
double counts_from_text(const char* typed) {
    if (!starts_with_digit(typed)) {
        return vorn::kUnusableCounts;
    }
    return vorn::counts_to_keep(leading_double(typed));
}

double ask_counts_for(const char* name, int prompt_row, int field_row) {
    // 17 is the length of "Enter counts for ", so a name of 5 characters gives 22 and centres the
    // prompt from column 29.
    const int prompt_length = 17 + static_cast<int>(std::strlen(name));
    write_at_f((80 - prompt_length) / 2, prompt_row, "Enter counts for %s", name);
    char counts[kCountsFieldWidth];
    input_field(35, field_row, kCountsFieldWidth, counts);
    return counts_from_text(counts);
}

namespace {

// Asks for the name and the counts of sample k. Returns false when ENTER ended the list.
bool take_sample(int k) {
    write_at_f(24, 9, "Enter designation for sample # %d", k);
    write_at(29, 11, "or press ENTER if done");
    char name[kNameFieldWidth];
    input_field(32, 13, kNameFieldWidth, name);
    if (name[0] == '\0') {
        return false;
    }
    copy_field(ds.sample_name[k], name);

    ds.init_counts[k] = ask_counts_for(name, 16, 18);
    // The sample number starts at column 55, so these four cells clear up to three digits before
    // the next, perhaps shorter, prompt.
    blank_at(54, 9, 4);
    blank_at(34, 18, 12);
    blank_at(20, 16, 40);
    return true;
}

}  // namespace

void input_from_keyboard() {
    if (!may_replace_data_set()) {
        return;
    }
    // An empty cell line stops here, before the old sample list is cleared.
    if (gt_cell_line(1) != 1) {
        return;
    }
    clear_sample_list();
    ds.saved_yes = 0;
    copy_field(ds.filename_out, "noname");
    if (gt_target(1) != 1 || gt_blank_cpms() != 1) {
        return;
    }
    make_big_window();
    for (int k = 1; k <= kMaxSamples; ++k) {
        if (!take_sample(k)) {
            break;
        }
    }
    // Zero counts in entry 1 mark an empty data set, as in send_to_file, so no basal level is
    // asked for.
    if (ds.init_counts[1] == 0.0) {
        return;
    }
    // get_blevel returns 1 after its no-such-entry dialog, so the question repeats until the
    // number names an existing entry.
    while (get_blevel() != 0) {
    }
}
