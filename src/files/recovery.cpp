// When the terminal goes away or VORN is told to stop, an unsaved data set is kept in a
// results file of a new name, so that loading it later gives the data set back.
#include <cstdio>

#include "core/results_format.h"
#include "files/results_files.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "shell/dataset.h"

namespace {

constexpr int kMostRecoveryFiles = 999;

// Writes the recovery file under `candidate` unless a file has that name. Several VORNs that
// stop at the same moment each get a name of their own: the name is taken only if it is
// still free when the written file is put in place.
NewFile write_recovery_file(const char* candidate) {
    TextFile* file = file_open_write(candidate);
    if (file == nullptr) {
        return NewFile::kFailed;
    }
    file_write(file, vorn::write_results_file(assay_of_data_set(), candidate));
    return file_commit_new(file);
}

}  // namespace

bool save_recovery_file(char* name, int size, bool* not_synced) {
    if (ds.init_counts[1] == 0.0 || ds.saved_yes == 1) {
        return false;
    }
    for (int number = 1; number <= kMostRecoveryFiles; ++number) {
        char candidate[kFileNameSize];
        std::snprintf(candidate, sizeof candidate, "RECOV%03d.VRF", number);
        char existing[kFoundNameSize];
        if (find_file_ignoring_case(candidate, existing)) {
            continue;  // recov001.vrf is the same name to the file chooser
        }
        const NewFile written = write_recovery_file(candidate);
        if (written == NewFile::kExists) {
            continue;
        }
        if (written == NewFile::kFailed) {
            return false;
        }
        std::snprintf(name, static_cast<std::size_t>(size), "%s", candidate);
        if (not_synced != nullptr) {
            *not_synced = written == NewFile::kNotSynced;
        }
        return true;
    }
    return false;
}
