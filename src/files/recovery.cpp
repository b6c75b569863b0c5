// When the terminal goes away or VORN is told to stop, an unsaved data set is kept in a
// results file of a new name, so that loading it later gives the data set back. Where the
// current directory cannot take it (a full disk, no permission, every name taken), it goes
// to the user's state directory or the directory for temporary files, readable by the
// user alone; and where it can be kept nowhere, the reasons are given.
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "core/results_format.h"
#include "files/results_files.h"
#include "platform/directory.h"
#include "platform/files.h"
#include "platform/recovery_places.h"
#include "shell/dataset.h"

namespace {

constexpr int kMostRecoveryFiles = 999;

// The outcome of one try, with the system's reason when it failed.
struct Attempt {
    NewFile written = NewFile::kFailed;
    std::string reason;
};

std::string failure_reason(const char* what) {
    return errno != 0 ? std::string(what) + " (" + error_text(errno) + ")" : std::string(what);
}

// Writes the recovery file as `path` unless a file has that name. Several VORNs that stop
// at the same moment each get a name of their own: the name is taken only if it is still
// free when the written file is put in place.
Attempt write_recovery_file(const std::string& path, const char* name) {
    errno = 0;
    TextFile* file = file_open_write(path.c_str());
    if (file == nullptr) {
        return {NewFile::kFailed, failure_reason("cannot be created")};
    }
    // What the writing leaves in errno is the reason when it fails (the file layer reports
    // a failed write at the commit).
    errno = 0;
    file_write(file, vorn::write_results_file(assay_of_data_set(), name));
    const NewFile written = file_commit_new(file);
    return {written, written == NewFile::kFailed ? failure_reason("cannot be written") : ""};
}

// The first free RECOVnnn.VRF in `directory` ("" for the current one), written; the path, or
// nothing with `reason` set.
// A file in place whose name the disk did not confirm is kept all the same, and says so.
std::optional<std::string> keep_in(const std::string& directory, std::string& reason,
                                   bool& not_synced) {
    for (int number = 1; number <= kMostRecoveryFiles; ++number) {
        char name[kFileNameSize];
        std::snprintf(name, sizeof name, "RECOV%03d.VRF", number);
        char existing[kFoundNameSize];
        if (directory.empty() && find_file_ignoring_case(name, existing)) {
            continue;  // recov001.vrf is the same name to the file chooser
        }
        const std::string path = directory.empty() ? std::string(name) : directory + "/" + name;
        const Attempt attempt = write_recovery_file(path, name);
        if (attempt.written == NewFile::kWritten || attempt.written == NewFile::kNotSynced) {
            not_synced = attempt.written == NewFile::kNotSynced;
            return path;
        }
        if (attempt.written == NewFile::kFailed) {
            reason = attempt.reason;
            return std::nullopt;
        }
    }
    reason = "RECOV001.VRF to RECOV999.VRF are all taken";
    return std::nullopt;
}

}  // namespace

Recovery save_recovery_file() {
    Recovery recovery;
    if (ds.init_counts[1] == 0.0 || ds.saved_yes == 1) {
        return recovery;
    }
    recovery.needed = true;
    std::string reason;
    if (const auto path = keep_in("", reason, recovery.not_synced)) {
        recovery.file = *path;
        return recovery;
    }
    recovery.failures.push_back("the current directory: " + reason);
    const PrivateFiles private_files;
    for (const std::string& place : recovery_places()) {
        if (!make_private_directory(place)) {
            recovery.failures.push_back(place + ": " + failure_reason("cannot be made"));
            continue;
        }
        if (const auto path = keep_in(place, reason, recovery.not_synced)) {
            recovery.file = *path;
            return recovery;
        }
        recovery.failures.push_back(place + ": " + reason);
    }
    return recovery;
}
