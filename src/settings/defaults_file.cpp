// The defaults file: the two toluene volumes and the background colour between runs.
#include "core/defaults_format.h"
#include "platform/files.h"
#include "settings/settings.h"
#include "shell/dataset.h"
#include "shell/shell.h"

namespace {

// Reads the defaults file when it can be opened; a file of that name that cannot be (too
// large, not readable, failing to read) is damaged, not missing, and ends the program as a
// damaged file does, left as it is.
bool read_existing_defaults() {
    ds.fp1 = file_open_read(vorn::kDefaultsFileName);
    if (ds.fp1 != nullptr) {
        read_defaults();
        return true;
    }
    if (file_exists(vorn::kDefaultsFileName)) {
        file_error(vorn::kDefaultsFileName, "read", &ds.fp1);
    }
    return false;
}

// The built-in settings written only where no file of that name is, even one that another
// VORN started a moment ago has just written: that one is read instead.
void write_first_defaults() {
    ds.fp1 = file_open_write(vorn::kDefaultsFileName);
    NewFile written = NewFile::kFailed;
    if (ds.fp1 != nullptr) {
        file_write(ds.fp1, vorn::write_defaults_file(settings_of_data_set()));
        written = file_commit_new(ds.fp1);
        ds.fp1 = nullptr;
    }
    if (written == NewFile::kExists && read_existing_defaults()) {
        return;
    }
    // In place, but the disk did not confirm the directory's change: the program goes on
    // with the built-in settings, and the user is told.
    if (written == NewFile::kNotSynced) {
        not_synced_dialog(vorn::kDefaultsFileName);
        return;
    }
    // Nothing of that name could be read, nor could the file take its place (a directory
    // of that name, a full disk, a read-only directory).
    if (written != NewFile::kWritten) {
        file_error(vorn::kDefaultsFileName, "create", &ds.fp1);
    }
}

}  // namespace

void set_defaults() {
    if (!read_existing_defaults()) {
        write_first_defaults();
    }
}

void read_defaults() {
    const auto parsed = vorn::read_defaults_file(file_bytes(ds.fp1));
    if (!parsed.ok()) {
        file_error(vorn::kDefaultsFileName, "read", &ds.fp1);
    }
    ds.t_added = parsed.value->added;
    ds.t_removed = parsed.value->removed;
    ds.background_color = parsed.value->background_color;
    file_close(ds.fp1);
    ds.fp1 = nullptr;
}

WriteOutcome try_write_defaults() {
    ds.fp1 = file_open_write(vorn::kDefaultsFileName);
    if (ds.fp1 == nullptr) {
        return WriteOutcome::kNotWritten;
    }
    file_write(ds.fp1, vorn::write_defaults_file(settings_of_data_set()));
    const WriteOutcome outcome = file_commit(ds.fp1);
    ds.fp1 = nullptr;
    return outcome;
}

void write_defaults() {
    const WriteOutcome outcome = try_write_defaults();
    if (outcome == WriteOutcome::kNotWritten) {
        file_error(vorn::kDefaultsFileName, "create", &ds.fp1);
    }
    if (outcome == WriteOutcome::kNotSynced) {
        not_synced_dialog(vorn::kDefaultsFileName);
    }
}
