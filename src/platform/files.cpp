#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_system.h"

struct TextFile {
    // Reading: the whole file, and what it was when read.
    std::string bytes;
    FileStamp stamp;
    // Writing.
    bool writing = false;
    int fd = -1;
    std::string final_name;
    std::string temp_name;
    bool failed = false;
};

namespace {

FileStamp stamp_of(const struct stat& status) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified_ns =
        static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    return stamp;
}

std::string directory_of(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = file_system().write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads at most `limit` bytes and one more, so that a file that grew is still noticed.
OpenFailure read_up_to(int fd, std::size_t limit, std::string& bytes) {
    char chunk[16384];
    for (;;) {
        const ssize_t n = file_system().read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return OpenFailure::kReadFailed;
        }
        if (n == 0) {
            return OpenFailure::kNone;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
        if (bytes.size() > limit) {
            return OpenFailure::kTooLarge;
        }
    }
}

OpenFailure read_open_file(int fd, TextFile& file) {
    struct stat status;
    if (!file_system().fstat(fd, status) || !S_ISREG(status.st_mode)) {
        return OpenFailure::kCannotOpen;
    }
    if (static_cast<unsigned long long>(status.st_size) > kLargestFileRead) {
        return OpenFailure::kTooLarge;
    }
    file.stamp = stamp_of(status);
    file.bytes.reserve(static_cast<std::size_t>(status.st_size));
    return read_up_to(fd, kLargestFileRead, file.bytes);
}

mode_t default_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Everything of a written file up to its rename: written, flushed and closed. Each step
// runs and is checked even when an earlier one failed, so that the descriptor is always
// closed.
bool finish_temporary(TextFile* file, FileStamp* stamp) {
    bool ok = !file->failed;
    ok = file_system().sync(file->fd) && ok;
    struct stat status;
    if (ok && stamp != nullptr && file_system().fstat(file->fd, status)) {
        *stamp = stamp_of(status);
    }
    ok = file_system().close(file->fd) && ok;
    file->fd = -1;
    return ok;
}

// After the rename the directory must hold the new name on disk too.
bool sync_directory_of(const TextFile* file) {
    return file_system().sync_directory(directory_of(file->final_name).c_str());
}

void give_up(TextFile* file) {
    if (file->fd >= 0) {
        file_system().close(file->fd);
    }
    file_system().remove(file->temp_name.c_str());
    delete file;
}

}  // namespace

TextFile* file_open_read(const char* name, OpenFailure* failure) {
    OpenFailure why = OpenFailure::kCannotOpen;
    TextFile* file = nullptr;
    const int fd = file_system().open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        file = new TextFile;
        why = read_open_file(fd, *file);
        file_system().close(fd);
        if (why != OpenFailure::kNone) {
            delete file;
            file = nullptr;
        }
    }
    if (failure != nullptr) {
        *failure = why;
    }
    return file;
}

const std::string& file_bytes(const TextFile* file) {
    return file->bytes;
}

FileStamp file_stamp_read(const TextFile* file) {
    return file->stamp;
}

bool file_exists(const char* name) {
    // A file that exists counts even when it cannot be read, so that it is never replaced
    // without the question; a directory of that name does not count.
    return file_stamp(name).exists;
}

FileStamp file_stamp(const char* name) {
    struct stat status;
    if (!file_system().stat(name, status) || !S_ISREG(status.st_mode)) {
        return FileStamp{};
    }
    return stamp_of(status);
}

TextFile* file_open_write(const char* name) {
    // The new file replaces the old one by a rename, which the old file's permissions would
    // not stop: a file the user may not write is refused as opening it for writing would be,
    // and a file that is replaced keeps its permissions.
    mode_t mode = default_file_mode();
    struct stat existing;
    if (file_system().stat(name, existing) && S_ISREG(existing.st_mode)) {
        if (!file_system().may_write(name)) {
            return nullptr;
        }
        mode = existing.st_mode & 07777;
    }
    std::string temp = directory_of(name) + "/.vorn-XXXXXX";
    const int fd = file_system().make_temporary(temp);
    if (fd < 0) {
        return nullptr;
    }
    auto* file = new TextFile;
    file->writing = true;
    file->fd = fd;
    file->final_name = name;
    file->temp_name = temp;
    if (!file_system().change_mode(fd, mode)) {
        give_up(file);
        return nullptr;
    }
    return file;
}

void file_write(TextFile* file, std::string_view bytes) {
    if (!file->failed && !write_all(file->fd, bytes)) {
        file->failed = true;
    }
}

bool file_commit(TextFile* file, FileStamp* stamp) {
    const bool ok = finish_temporary(file, stamp) &&
                    file_system().replace(file->temp_name.c_str(), file->final_name.c_str());
    if (!ok) {
        give_up(file);
        return false;
    }
    const bool synced = sync_directory_of(file);
    delete file;
    return synced;
}

NewFile file_commit_new(TextFile* file, FileStamp* stamp) {
    if (!finish_temporary(file, stamp)) {
        give_up(file);
        return NewFile::kFailed;
    }
    if (!file_system().rename_new(file->temp_name.c_str(), file->final_name.c_str())) {
        const NewFile result = errno == EEXIST ? NewFile::kExists : NewFile::kFailed;
        give_up(file);
        return result;
    }
    const bool synced = sync_directory_of(file);
    delete file;
    return synced ? NewFile::kWritten : NewFile::kFailed;
}

void file_close(TextFile* file) {
    if (file == nullptr) {
        return;
    }
    if (file->writing) {
        give_up(file);
        return;
    }
    delete file;
}

bool read_standard_input(std::string& bytes) {
    bytes.clear();
    return read_up_to(STDIN_FILENO, kLargestFileRead, bytes) == OpenFailure::kNone;
}

bool standard_output_is_terminal() {
    return isatty(STDOUT_FILENO) == 1;
}
