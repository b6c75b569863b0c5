/*
 * Carries out file operations through the matching Linux calls and hands out the object that
 * callers make them on. file_system() gives the attached object, or the single SystemFileSystem
 * when none is attached. The bodies in the base class forward to that same SystemFileSystem, so a
 * substitute need only override the pure virtual methods. Connecting to sockets, renaming without
 * replacing and syncing a directory take several steps, and have to keep errno meaningful or
 * release a descriptor on the way.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

class SystemFileSystem final : public FileSystem {
  public:
    int open(const char* path, int flags) override { return ::open(path, flags | O_CLOEXEC); }
    ssize_t read(int fd, char* buffer, std::size_t size) override {
        return ::read(fd, buffer, size);
    }
    bool fstat(int fd, struct stat& status) override { return ::fstat(fd, &status) == 0; }
    bool stat(const char* path, struct stat& status) override { return ::stat(path, &status) == 0; }
    bool lstat(const char* path, struct stat& status) override {
        return ::lstat(path, &status) == 0;
    }
    std::string real_path(const char* path) override;
    bool may_write(const char* path) override { return ::access(path, W_OK) == 0; }

    int make_temporary(std::string& path_template) override {
        // mkostemp writes the chosen characters over the template's XXXXXX in place, so afterwards
        // the caller's string holds the real name.
        return ::mkostemp(path_template.data(), O_CLOEXEC);
    }
    bool change_owner(int fd, uid_t owner, gid_t group) override {
        return ::fchown(fd, owner, group) == 0;
    }
    bool change_mode(int fd, mode_t mode) override { return ::fchmod(fd, mode) == 0; }
    int open_stream(const char* path) override;
    ssize_t write(int fd, const char* bytes, std::size_t size) override {
        return ::write(fd, bytes, size);
    }
    bool sync(int fd) override { return ::fsync(fd) == 0; }
    bool close(int fd) override { return ::close(fd) == 0; }
    bool replace(const char* from, const char* to) override { return ::rename(from, to) == 0; }
    bool rename_new(const char* from, const char* to) override;
    bool sync_directory(const char* directory) override;
    void remove(const char* path) override { ::unlink(path); }
};

std::string SystemFileSystem::real_path(const char* path) {
    // Given a null buffer, realpath allocates the result itself, so it has to be freed once
    // copied.
    char* resolved = ::realpath(path, nullptr);
    if (resolved == nullptr) {
        return std::string();
    }
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// A socket cannot be opened: it is connected to, as a client of whoever listens on it.
int connect_to_socket(const char* path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::strlen(path);
    // The path must fit together with its terminator, so a length equal to the array's size is
    // already too long.
    if (length >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path, length + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close may change errno, and the caller needs the reason connect failed.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int SystemFileSystem::open_stream(const char* path) {
    struct stat status;
    if (::stat(path, &status) == 0 && S_ISSOCK(status.st_mode)) {
        return connect_to_socket(path);
    }
    // O_NOCTTY keeps a terminal opened here from becoming the controlling terminal of the process.
    return ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

bool SystemFileSystem::rename_new(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Only these two errors mean that the flag is not supported. Any other, such as EEXIST, is the
    // answer itself and reaches the caller in errno.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without renameat2's flag: a hard link is just as exclusive.
    if (::link(from, to) != 0) {
        return false;
    }
    ::unlink(from);
    return true;
}

bool SystemFileSystem::sync_directory(const char* directory) {
    const int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The descriptor is closed even when the sync failed; both must succeed for a true result.
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

FileSystem* attached = nullptr;

}  // namespace

bool FileSystem::lstat(const char* path, struct stat& status) {
    return system_file_system().lstat(path, status);
}

std::string FileSystem::real_path(const char* path) {
    return system_file_system().real_path(path);
}

bool FileSystem::change_owner(int fd, uid_t owner, gid_t group) {
    return system_file_system().change_owner(fd, owner, group);
}

int FileSystem::open_stream(const char* path) {
    return system_file_system().open_stream(path);
}

FileSystem& system_file_system() {
    static SystemFileSystem calls;
    return calls;
}

// The pointer is kept but not owned, so the object must outlive its use here. Passing null brings
// back the real calls.
void file_system_attach(FileSystem* calls) {
    attached = calls;
}

FileSystem& file_system() {
    return attached != nullptr ? *attached : system_file_system();
}
