// A file system that makes every real call: tests derive from it and change only the calls
// their case is about (a read that fails, a rival that takes a name, a full directory).
#pragma once

#include <string>

#include "platform/file_system.h"

class PassingFileSystem : public FileSystem {
  public:
    int open(const char* path, int flags) override { return real().open(path, flags); }
    ssize_t read(int fd, char* buffer, std::size_t size) override {
        return real().read(fd, buffer, size);
    }
    bool fstat(int fd, struct stat& status) override { return real().fstat(fd, status); }
    bool stat(const char* path, struct stat& status) override { return real().stat(path, status); }
    bool may_write(const char* path) override { return real().may_write(path); }
    int make_temporary(std::string& path_template) override {
        return real().make_temporary(path_template);
    }
    bool change_mode(int fd, mode_t mode) override { return real().change_mode(fd, mode); }
    ssize_t write(int fd, const char* bytes, std::size_t size) override {
        return real().write(fd, bytes, size);
    }
    bool sync(int fd) override { return real().sync(fd); }
    bool close(int fd) override { return real().close(fd); }
    bool replace(const char* from, const char* to) override { return real().replace(from, to); }
    bool rename_new(const char* from, const char* to) override {
        return real().rename_new(from, to);
    }
    bool sync_directory(const char* directory) override { return real().sync_directory(directory); }
    void remove(const char* path) override { real().remove(path); }

  protected:
    static FileSystem& real() { return system_file_system(); }
};
