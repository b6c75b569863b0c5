// Load menu key 1: a results file, chosen from the directory, replaces the data set.
#include "core/results_format.h"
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

}  // namespace

void load_file() {
    char filename_in[kChosenNameSize];
    if (choose_file(kResultsChooser, filename_in) != ChooserEnd::kChosen) {
        return;
    }
    OpenFailure failure = OpenFailure::kNone;
    ds.fp3 = file_open_read(filename_in, &failure);
    if (failure == OpenFailure::kCannotOpen) {
        cannot_open_message(filename_in);
        return;
    }
    // From here on the old sample list is gone; a file that cannot be read ends the program.
    clear_sample_list();
    if (ds.fp3 == nullptr) {
        file_error(filename_in, "read", &ds.fp3);
    }
    const auto parsed = vorn::read_results_file(file_bytes(ds.fp3), filename_in);
    if (!parsed.ok()) {
        file_error(filename_in, "read", &ds.fp3);
    }
    ds.results_file_stamp = file_stamp_read(ds.fp3);
    file_close(ds.fp3);
    ds.fp3 = nullptr;
    take_assay_into_data_set(*parsed.value);
    copy_field(ds.filename_out, filename_in);
    ds.saved_yes = 1;
    restore_screen();
}
