// The calls to the system that VORN's file layer is made of. The real ones are chosen in
// main; tests put others in their place to make a chosen call fail.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // As the system calls of the same names; -1 or false on failure, with errno set.
    virtual int open(const char* path, int flags) = 0;
    virtual ssize_t read(int fd, char* buffer, std::size_t size) = 0;
    virtual bool fstat(int fd, struct stat& status) = 0;
    virtual bool stat(const char* path, struct stat& status) = 0;
    // As stat, but a symbolic link is described itself rather than what it points to.
    // (This call and the other ones with a body make the real call unless a test's file
    // system has its own.)
    virtual bool lstat(const char* path, struct stat& status);
    // The path with every symbolic link followed (as realpath); empty on failure.
    virtual std::string real_path(const char* path);
    virtual bool may_write(const char* path) = 0;

    // The steps of writing a file. Each is a place where a write can fail.
    // A new file from the template (as mkstemp), open for writing; -1 on failure.
    virtual int make_temporary(std::string& path_template) = 0;
    virtual bool change_owner(int fd, uid_t owner, gid_t group);
    virtual bool change_mode(int fd, mode_t mode) = 0;
    // A character device or FIFO opened for writing (waiting, as a FIFO does, for a reader),
    // or a socket connected to; -1 on failure.
    virtual int open_stream(const char* path);
    virtual ssize_t write(int fd, const char* bytes, std::size_t size) = 0;
    virtual bool sync(int fd) = 0;
    virtual bool close(int fd) = 0;
    // Puts `from` in the place of `to`, replacing what is there.
    virtual bool replace(const char* from, const char* to) = 0;
    // Gives `from` the name `to` only when no file has it; errno EEXIST when one has.
    virtual bool rename_new(const char* from, const char* to) = 0;
    virtual bool sync_directory(const char* directory) = 0;
    virtual void remove(const char* path) = 0;
};

// The real calls.
FileSystem& system_file_system();
// The calls the file layer makes from now on (the real ones until this is called).
void file_system_attach(FileSystem* calls);
FileSystem& file_system();
