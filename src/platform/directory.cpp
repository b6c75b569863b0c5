/*
 * Looks up regular files in the current directory, either by wildcard pattern or by one name
 * regardless of case. Both searches collect the matching names and sort them, because readdir
 * promises no order, and both turn away names too long for the caller's fixed arrays before
 * copying. A directory that cannot be opened counts as one without matches.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool is_ordinary_file(const char* name) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts and a dangling one does not.
    return ::stat(name, &info) == 0 && S_ISREG(info.st_mode);
}

bool listed(const char* name, const char* pattern) {
    if (name[0] == '.' || std::strlen(name) > kFoundNameSize - 1) {
        return false;
    }
    if (::fnmatch(pattern, name, FNM_CASEFOLD) != 0) {
        return false;
    }
    return is_ordinary_file(name);
}

bool before_ignoring_case(const std::string& a, const std::string& b) {
    const int folded = ::strcasecmp(a.c_str(), b.c_str());
    // Names that differ only in case are ordered by their bytes, so EXP1.VRF comes before exp1.vrf
    // on each run.
    return folded != 0 ? folded < 0 : a < b;
}

}  // namespace

int find_files(const char* pattern, char (*names)[kFoundNameSize], int capacity) {
    std::vector<std::string> found;
    if (DIR* dir = ::opendir(".")) {
        while (const dirent* entry = ::readdir(dir)) {
            if (listed(entry->d_name, pattern)) {
                found.emplace_back(entry->d_name);
            }
        }
        ::closedir(dir);
    }
    std::sort(found.begin(), found.end(), before_ignoring_case);
    const int count = std::clamp(static_cast<int>(found.size()), 0, std::max(capacity, 0));
    for (int i = 0; i < count; ++i) {
        std::memcpy(names[i], found[i].c_str(), found[i].size() + 1);
    }
    return count;
}

bool find_file_ignoring_case(const char* name, char (&found)[kFoundNameSize]) {
    if (std::strlen(name) > kFoundNameSize - 1) {
        return false;
    }
    if (is_ordinary_file(name)) {
        std::memcpy(found, name, std::strlen(name) + 1);
        return true;
    }
    std::vector<std::string> matches;
    if (DIR* dir = ::opendir(".")) {
        while (const dirent* entry = ::readdir(dir)) {
            // A name equal but for case has the same length, so it fits `found` as well.
            if (::strcasecmp(entry->d_name, name) == 0 && is_ordinary_file(entry->d_name)) {
                matches.emplace_back(entry->d_name);
            }
        }
        ::closedir(dir);
    }
    if (matches.empty()) {
        return false;
    }
    std::sort(matches.begin(), matches.end(), before_ignoring_case);
    std::memcpy(found, matches.front().c_str(), matches.front().size() + 1);
    return true;
}
