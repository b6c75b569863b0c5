#include "platform/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

class SystemFileSystem final : public FileSystem {
  public:
    int open(const char* path, int flags) override { return ::open(path, flags | O_CLOEXEC); }
    ssize_t read(int fd, char* buffer, std::size_t size) override {
        return ::read(fd, buffer, size);
    }
    bool fstat(int fd, struct stat& status) override { return ::fstat(fd, &status) == 0; }
    bool stat(const char* path, struct stat& status) override { return ::stat(path, &status) == 0; }
    bool may_write(const char* path) override { return ::access(path, W_OK) == 0; }

    int make_temporary(std::string& path_template) override {
        return ::mkostemp(path_template.data(), O_CLOEXEC);
    }
    bool change_mode(int fd, mode_t mode) override { return ::fchmod(fd, mode) == 0; }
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

bool SystemFileSystem::rename_new(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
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
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

FileSystem* attached = nullptr;

}  // namespace

FileSystem& system_file_system() {
    static SystemFileSystem calls;
    return calls;
}

void file_system_attach(FileSystem* calls) {
    attached = calls;
}

FileSystem& file_system() {
    return attached != nullptr ? *attached : system_file_system();
}
