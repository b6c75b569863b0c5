#include "shell/program_end.h"

#include <exception>

#include "core/text_encoding.h"
#include "files/results_files.h"
#include "platform/program_exit.h"
#include "shell/dataset.h"

namespace {

// When the terminal goes away, VORN is told to stop or it fails, an unsaved data set is
// kept in a recovery file (RECOV001.VRF and on) rather than lost; loading it gives the data
// set back.
// Standard error says where the assay went, or plainly that it is lost and why.
std::string recovery_message(const Recovery& recovery) {
    if (!recovery.needed) {
        return "";
    }
    std::string why;
    for (const std::string& failure : recovery.failures) {
        why += (why.empty() ? "" : "; ") + failure;
    }
    if (recovery.file.empty()) {
        return vorn::printable_utf8("the unsaved assay could not be kept: " + why);
    }
    std::string message = "the unsaved assay was kept in " + recovery.file;
    if (!why.empty()) {
        message += " (" + why + ")";
    }
    if (recovery.not_synced) {
        message += " (the disk did not confirm it: it may not survive a power cut)";
    }
    return vorn::printable_utf8(message);
}

void keep_unsaved_data_set(ProgramEnd& end) {
    try {
        close_open_files();
        end.recovery_message = recovery_message(save_recovery_file());
    } catch (const std::exception& error) {
        end.recovery_message = std::string("the unsaved assay could not be kept: ") + error.what();
    } catch (...) {
        end.recovery_message = "the unsaved assay could not be kept: an internal error";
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
