// Load menu key 2: a protocol as the template of a new data set; only the counts are typed.
#include <cstring>

#include "core/dos_text.h"
#include "entry/entry.h"
#include "files/file_chooser.h"
#include "platform/console.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

const FileChooser kProtocolChooser = {
    .pattern = "*.VRP",
    .nothing_found = "No protocols found!",
    .nothing_found_column = 12,
    .enter_word = "to load",
    .right_pane = peek_in,
    .pane_follows_selection = true,
    .clears_sample_list = true,
};

bool left_out(const char* field) {
    return std::strcmp(field, "VOID") == 0;
}

// The header fields the protocol left out, and the counts from the blank.
void ask_header() {
    if (left_out(ds.cell_line) && gt_cell_line(1) == 0) {
        copy_field(ds.cell_line, "?????");
    }
    if (left_out(ds.cat_target) && gt_target(1) == 0) {
        copy_field(ds.cat_target, "?????");
    }
    // Left empty, the old counts from the blank stay and the loading goes on.
    gt_blank_cpms();
}

void ask_counts() {
    con_clear();
    make_big_window();
    for (int k = 1; k <= kMaxSamples && !vorn::is_end_line(ds.sample_name[k]); ++k) {
        ds.init_counts[k] = ask_counts_for(ds.sample_name[k], 10, 13);
        blank_at(23, 10, 34);
    }
}

}  // namespace

void load_protocol() {
    char pname[kChosenNameSize];
    // After ESC the data set holds the protocol previewed last, without counts.
    if (choose_file(kProtocolChooser, pname) != ChooserEnd::kChosen) {
        return;
    }
    restore_screen();
    make_big_window();
    copy_field(ds.filename_out, "noname");
    ds.saved_yes = 0;
    ask_header();
    ask_counts();
}
