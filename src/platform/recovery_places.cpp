/*
 * Names fallback directories from the environment and creates a directory path one level at a
 * time. Listing the places touches no disk; creating them is a separate call, and a PrivateFiles
 * object must be alive while files are created there.
 */
#include "platform/recovery_places.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// An environment variable that names an absolute path, or nothing.
std::string absolute_path_from(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

bool is_directory(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::vector<std::string> recovery_places() {
    std::vector<std::string> places;
    const std::string state = absolute_path_from("XDG_STATE_HOME");
    const std::string home = absolute_path_from("HOME");
    if (!state.empty()) {
        places.push_back(state + "/vorn");
    } else if (!home.empty()) {
        places.push_back(home + "/.local/state/vorn");
    }
    const std::string temporary = absolute_path_from("TMPDIR");
    places.push_back(temporary.empty() ? std::string("/tmp") : temporary);
    return places;
}

bool make_private_directory(const std::string& path) {
    // Each pass takes a longer prefix: "/a/b" gives "/a", then "/a/b", once find returns npos.
    // Starting at 1 skips the root slash.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && !is_directory(part) && ::mkdir(part.c_str(), 0700) != 0 &&
            errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // EEXIST was let through above for a directory made meanwhile, but a plain file of that name
    // gives it too.
    if (!is_directory(path)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// The umask belongs to the whole process, so nested objects must end in reverse order.
PrivateFiles::PrivateFiles() : previous_mask_(::umask(077)) {}

PrivateFiles::~PrivateFiles() {
    ::umask(static_cast<mode_t>(previous_mask_));
}

std::string error_text(int error_number) {
    return std::strerror(error_number);
}
