#include "shell/program_end.h"

#include <exception>

#include "files/results_files.h"
#include "platform/program_exit.h"
#include "shell/dataset.h"

namespace {

// When the terminal goes away, VORN is told to stop or it fails, an unsaved data set is
// kept in a recovery file (RECOV001.VRF and on) rather than lost; loading it gives the data
// set back.
void keep_unsaved_data_set(ProgramEnd& end) {
    try {
        close_open_files();
        char name[kFileNameSize];
        bool not_synced = false;
        if (save_recovery_file(name, sizeof name, &not_synced)) {
            end.recovery_message = std::string("the unsaved assay was kept in ") + name;
            if (not_synced) {
                end.recovery_message +=
                    " (the disk did not confirm it: it may not survive a power cut)";
            }
        }
    } catch (...) {
        // Keeping it failed as well: the end is still reported as it came.
    }
}

void internal_error(ProgramEnd& end, const std::string& what) {
    end.status = kStatusInternalError;
    end.message = "stopped by an internal error (" + what + ")";
    keep_unsaved_data_set(end);
}

}  // namespace

ProgramEnd run_to_end(const std::function<int()>& program) {
    ProgramEnd end;
    try {
        end.status = program();
    } catch (const ProgramExit& exit) {
        end.status = exit.status;
        end.message = exit.message;
    } catch (const EndRequest& request) {
        end.signal_number = request.signal_number;
        end.status = request.signal_number != 0 ? kStatusBySignal + request.signal_number : 0;
        keep_unsaved_data_set(end);
    } catch (const std::exception& error) {
        internal_error(end, error.what());
    } catch (...) {
        internal_error(end, "an exception of unknown type");
    }
    close_open_files();
    return end;
}
