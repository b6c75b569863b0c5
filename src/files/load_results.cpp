// Load menu key 1: a results file, chosen from the directory, replaces the data set.
#include "files/file_chooser.h"
#include "files/results_files.h"
#include "platform/files.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

const FileChooser kResultsChooser = {
    .pattern = "*.VRF",
    .nothing_found = "No files found!",
    .nothing_found_column = 14,
    .enter_word = "to open",
    .right_pane = draw_banner,
    .pane_follows_selection = false,
    .clears_sample_list = false,
};

void read_header(const char* filename_in) {
    char line[kLineSize];
    read_section_value("BEGINHERECELLLINE", filename_in, &ds.fp3, line);
    copy_string(ds.cell_line, line);
    read_section_value("BEGINHERETARGET", filename_in, &ds.fp3, line);
    copy_string(ds.cat_target, line);
    read_section_value("BEGINHEREBLANK", filename_in, &ds.fp3, line);
    ds.blank_counts = leading_double(line);
    read_section_value("BEGINHEREBASALLEVEL", filename_in, &ds.fp3, line);
    ds.basal_level = leading_int(line);
}

// Name and count pairs until the end line, or 100 of them.
void read_samples(const char* filename_in) {
    char line[kLineSize];
    read_lines("BEGINHERESAMPLES", filename_in, &ds.fp3);
    for (int i = 1; i <= kMaxSamples; ++i) {
        read_line_or_fail(line, filename_in, &ds.fp3);
        if (is_end_line(line)) {
            break;
        }
        copy_string(ds.sample_name[i], line);
        read_line_or_fail(line, filename_in, &ds.fp3);
        ds.init_counts[i] = leading_double(line);
    }
}

}  // namespace

void load_file() {
    char filename_in[kChosenNameSize];
    if (choose_file(kResultsChooser, filename_in) != ChooserEnd::kChosen) {
        return;
    }
    ds.fp3 = file_open_read(filename_in);
    if (ds.fp3 == nullptr) {
        cannot_open_message(filename_in);
        return;
    }
    clear_sample_list();
    read_header(filename_in);
    read_samples(filename_in);
    file_close(ds.fp3);
    ds.fp3 = nullptr;
    copy_field(ds.filename_out, filename_in);
    ds.saved_yes = 1;
    restore_screen();
}
