#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/file_system.h"

struct TextFile {
    // Reading: the whole file, and what it was when read.
    std::string bytes;
    FileStamp stamp;
    // Writing.
    bool writing = false;
    bool stream = false;  // written directly: no temporary file, no rename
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

// The temporary file's name says whose new contents it holds: ".EXP14.VRF.vorn-XXXXXX"
// beside EXP14.VRF, so that a person who finds one left by a VORN that was killed knows
// what it is. The target's part is shortened when the whole would be longer than a name
// may be (never in the middle of a UTF-8 character).
std::string temporary_name_for(const std::string& name) {
    constexpr std::string_view kSuffix = ".vorn-XXXXXX";
    const std::size_t slash = name.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::size_t longest = NAME_MAX - 1 - kSuffix.size();
    if (base.size() > longest) {
        std::size_t cut = longest;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        base.resize(cut);
    }
    return directory + "." + base + std::string(kSuffix);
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
    if (!file->stream) {
        file_system().remove(file->temp_name.c_str());  // only the one made here
    }
    delete file;
}

TextFile* refuse(CreateFailure why, CreateFailure* failure) {
    if (failure != nullptr) {
        *failure = why;
    }
    return nullptr;
}

TextFile* open_stream(const std::string& name, CreateFailure* failure) {
    const int fd = file_system().open_stream(name.c_str());
    if (fd < 0) {
        return refuse(CreateFailure::kCannotCreate, failure);
    }
    auto* file = new TextFile;
    file->writing = true;
    file->stream = true;
    file->fd = fd;
    file->final_name = name;
    return file;
}

// A temporary file beside `target`, made to take its name. An ordinary file that is replaced
// hands on its owner, group and permissions; setuid, setgid and sticky bits are never
// copied to a new file.
TextFile* open_temporary(const WriteTarget& target, CreateFailure* failure) {
    const bool replacing = target.kind == TargetKind::kFile;
    struct stat existing {};
    mode_t mode = default_file_mode();
    if (replacing) {
        // The rename would not ask for the old file's permission: a file the user may not
        // write is refused as opening it for writing would be.
        if (!file_system().stat(target.path.c_str(), existing) ||
            !file_system().may_write(target.path.c_str())) {
            return refuse(CreateFailure::kMayNotWrite, failure);
        }
        mode = existing.st_mode & 0777;
    }
    std::string temp = temporary_name_for(target.path);
    const int fd = file_system().make_temporary(temp);
    if (fd < 0) {
        return refuse(CreateFailure::kCannotCreate, failure);
    }
    auto* file = new TextFile;
    file->writing = true;
    file->fd = fd;
    file->final_name = target.path;
    file->temp_name = temp;
    if (replacing && !file_system().change_owner(fd, existing.st_uid, existing.st_gid)) {
        give_up(file);
        return refuse(CreateFailure::kOwnerNotKept, failure);
    }
    if (!file_system().change_mode(fd, mode)) {
        give_up(file);
        return refuse(CreateFailure::kCannotCreate, failure);
    }
    return file;
}

TextFile* open_for_writing(const char* name, bool streams_too, CreateFailure* failure) {
    if (failure != nullptr) {
        *failure = CreateFailure::kNone;
    }
    const WriteTarget target = file_target(name);
    switch (target.kind) {
        case TargetKind::kNone:
        case TargetKind::kFile:
            return open_temporary(target, failure);
        case TargetKind::kStream:
            if (streams_too) {
                return open_stream(target.path, failure);
            }
            break;
        case TargetKind::kDirectory:
        case TargetKind::kBlockDevice:
        case TargetKind::kBrokenLink:
            break;
    }
    return refuse(CreateFailure::kNotAFile, failure);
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

WriteTarget file_target(const char* name) {
    WriteTarget target;
    target.path = name;
    struct stat link;
    if (!file_system().lstat(name, link)) {
        return target;  // kNone
    }
    struct stat status;
    if (!file_system().stat(name, status)) {
        target.kind = TargetKind::kBrokenLink;
        return target;
    }
    if (S_ISREG(status.st_mode)) {
        target.kind = TargetKind::kFile;
        target.stamp = stamp_of(status);
        if (S_ISLNK(link.st_mode)) {
            target.path = file_system().real_path(name);
            if (target.path.empty()) {
                target.kind = TargetKind::kBrokenLink;
                target.path = name;
            }
        }
    } else if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        target.kind = TargetKind::kStream;
    } else if (S_ISBLK(status.st_mode)) {
        target.kind = TargetKind::kBlockDevice;
    } else {
        target.kind = TargetKind::kDirectory;
    }
    return target;
}

TextFile* file_open_write(const char* name, CreateFailure* failure) {
    return open_for_writing(name, false, failure);
}

TextFile* file_open_output(const char* name, CreateFailure* failure) {
    return open_for_writing(name, true, failure);
}

bool file_is_stream(const TextFile* file) {
    return file->stream;
}

namespace {

// The standard stream (1 or 2) that a path names directly, or -1.
int standard_stream_of_path(const std::string& path) {
    for (const char* directory : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
        const std::string prefix = directory;
        if (path.size() == prefix.size() + 1 && path.compare(0, prefix.size(), prefix) == 0 &&
            (path.back() == '1' || path.back() == '2')) {
            return path.back() - '0';
        }
    }
    return -1;
}

}  // namespace

const char* closed_standard_stream(const char* name) {
    std::string path = name;
    // A few links at most lead from a name to /proc/self/fd/N (/dev/stdout is one).
    for (int hop = 0; hop < 16; ++hop) {
        const int stream = standard_stream_of_path(path);
        if (stream != -1) {
            const int flags = fcntl(stream, F_GETFL);
            const bool writable = flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
            if (writable) {
                return nullptr;
            }
            return stream == STDOUT_FILENO ? "standard output" : "standard error";
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0) {
            return nullptr;
        }
        std::string next(target, static_cast<std::size_t>(length));
        if (next.front() != '/') {
            const std::size_t slash = path.find_last_of('/');
            next = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
        }
        path = next;
    }
    return nullptr;
}

bool file_is_terminal(const TextFile* file) {
    return file->stream && isatty(file->fd) == 1;
}

void file_write(TextFile* file, std::string_view bytes) {
    if (!file->failed && !write_all(file->fd, bytes)) {
        file->failed = true;
    }
}

WriteOutcome file_commit(TextFile* file, FileStamp* stamp) {
    if (file->stream) {
        // A device, FIFO or socket has nothing to sync and no name to take.
        const bool closed = file_system().close(file->fd);
        const bool ok = closed && !file->failed;
        delete file;
        return ok ? WriteOutcome::kWritten : WriteOutcome::kNotWritten;
    }
    const bool ok = finish_temporary(file, stamp) &&
                    file_system().replace(file->temp_name.c_str(), file->final_name.c_str());
    if (!ok) {
        give_up(file);
        return WriteOutcome::kNotWritten;
    }
    const bool synced = sync_directory_of(file);
    delete file;
    return synced ? WriteOutcome::kWritten : WriteOutcome::kNotSynced;
}

NewFile file_commit_new(TextFile* file, FileStamp* stamp) {
    if (file->stream) {
        return file_commit(file) == WriteOutcome::kWritten ? NewFile::kWritten : NewFile::kFailed;
    }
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
    return synced ? NewFile::kWritten : NewFile::kNotSynced;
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
