/*
 * Passes calls on to the real file system, but counts those that write a file and makes the one
 * with the chosen number fail with EIO. Calls that read or look, and remove, go through uncounted.
 * fail_each_write_step repeats an attempt with a new object each time, moving the failing step one
 * further until the attempt ends without reaching it.
 */
#include "support/failing_file_system.h"

#include <cerrno>

// The name is kept before the test, so the failing step is in the list too. The count matches
// once: with failing_step_ 3, steps 1 and 2 pass, 3 fails and 4 passes again. `call` is kept as a
// pointer, so it must be a string literal.
bool FailingFileSystem::fails_now(const char* call) {
    calls_.emplace_back(call);
    if (++steps_ != failing_step_) {
        return false;
    }
    failed_call_ = call;
    errno = EIO;
    return true;
}

int FailingFileSystem::open(const char* path, int flags) {
    // Kept in the list but not counted, so opening a file to read does not shift the step numbers.
    calls_.push_back(std::string("open ") + path);
    return system_file_system().open(path, flags);
}

ssize_t FailingFileSystem::read(int fd, char* buffer, std::size_t size) {
    return system_file_system().read(fd, buffer, size);
}

bool FailingFileSystem::fstat(int fd, struct stat& status) {
    return system_file_system().fstat(fd, status);
}

bool FailingFileSystem::stat(const char* path, struct stat& status) {
    return system_file_system().stat(path, status);
}

bool FailingFileSystem::lstat(const char* path, struct stat& status) {
    return system_file_system().lstat(path, status);
}

std::string FailingFileSystem::real_path(const char* path) {
    return system_file_system().real_path(path);
}

bool FailingFileSystem::may_write(const char* path) {
    return system_file_system().may_write(path);
}

int FailingFileSystem::make_temporary(std::string& path_template) {
    if (fails_now("make_temporary")) {
        return -1;
    }
    const int fd = system_file_system().make_temporary(path_template);
    // Remembered so that close can tell a written file from one that was read.
    written_fds_.insert(fd);
    return fd;
}

bool FailingFileSystem::change_owner(int fd, uid_t owner, gid_t group) {
    // When this step is the failing one, && skips the real call and the file keeps its owner.
    return !fails_now("change_owner") && system_file_system().change_owner(fd, owner, group);
}

int FailingFileSystem::open_stream(const char* path) {
    if (fails_now("open_stream")) {
        return -1;
    }
    const int fd = system_file_system().open_stream(path);
    written_fds_.insert(fd);
    return fd;
}

bool FailingFileSystem::change_mode(int fd, mode_t mode) {
    return !fails_now("change_mode") && system_file_system().change_mode(fd, mode);
}

ssize_t FailingFileSystem::write(int fd, const char* bytes, std::size_t size) {
    // Each call is a step of its own, and a failing one writes no bytes at all.
    return fails_now("write") ? -1 : system_file_system().write(fd, bytes, size);
}

bool FailingFileSystem::sync(int fd) {
    return !fails_now("sync") && system_file_system().sync(fd);
}

bool FailingFileSystem::close(int fd) {
    // Erasing also matters because the system reuses descriptor numbers: a file read later may get
    // this one and must not count as written.
    if (written_fds_.erase(fd) == 0) {
        return system_file_system().close(fd);  // a file that was read
    }
    // A failed close has still let the descriptor go, as close() does.
    const bool closed = system_file_system().close(fd);
    return !fails_now("close") && closed;
}

bool FailingFileSystem::replace(const char* from, const char* to) {
    return !fails_now("replace") && system_file_system().replace(from, to);
}

bool FailingFileSystem::rename_new(const char* from, const char* to) {
    return !fails_now("rename_new") && system_file_system().rename_new(from, to);
}

bool FailingFileSystem::sync_directory(const char* directory) {
    return !fails_now("sync_directory") && system_file_system().sync_directory(directory);
}

void FailingFileSystem::remove(const char* path) {
    system_file_system().remove(path);
}

int fail_each_write_step(const std::function<void()>& attempt,
                         const std::function<void(const FailedStep& step)>& after_failure) {
    for (int step = 1;; ++step) {
        FailingFileSystem calls(step);
        file_system_attach(&calls);
        attempt();
        // Detached before after_failure runs and before `calls` is destroyed, so no pointer to it
        // stays attached.
        file_system_attach(nullptr);
        if (!calls.failed()) {
            // With five steps, runs 1 to 5 fail, run 6 completes and 5 is returned.
            return step - 1;
        }
        after_failure(FailedStep{step, calls.failed_call()});
    }
}
