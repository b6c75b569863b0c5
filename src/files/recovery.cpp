// When the terminal goes away or VORN is told to stop, an unsaved data set is kept in a
// results file of a new name, so that loading it later gives the data set back.
#include <cstdio>

#include "files/results_files.h"
#include "platform/files.h"
#include "shell/dataset.h"

bool save_recovery_file(char* name, int size) {
    if (ds.init_counts[1] == 0.0 || ds.saved_yes == 1) {
        return false;
    }
    for (int number = 1; number <= 999; ++number) {
        char candidate[kFileNameSize];
        std::snprintf(candidate, sizeof candidate, "RECOV%03d.VRF", number);
        if (file_exists(candidate)) {
            continue;
        }
        if (!write_results_file(candidate)) {
            return false;
        }
        std::snprintf(name, static_cast<std::size_t>(size), "%s", candidate);
        return true;
    }
    return false;
}
