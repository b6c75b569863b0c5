// The defaults file: the two toluene volumes and the background colour between runs.
#include "core/defaults_format.h"
#include "platform/files.h"
#include "settings/settings.h"
#include "shell/dataset.h"
#include "shell/shell.h"

void set_defaults() {
    ds.fp1 = file_open_read(vorn::kDefaultsFileName);
    if (ds.fp1 != nullptr) {
        read_defaults();
    } else {
        write_defaults();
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
