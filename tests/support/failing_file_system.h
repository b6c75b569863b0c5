// The real file system calls, with one chosen step of writing a file made to fail, as a full
// disk, a lost network drive or a broken medium make them fail. It keeps the list of the
// steps of writing in the order they came, so that a test sees a save's order too.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

class FailingFileSystem final : public FileSystem {
  public:
    // The n-th step of writing a file from now fails (1 = the next one).
    // 0: no step fails, the steps are only kept.
    explicit FailingFileSystem(int failing_step) : failing_step_(failing_step) {}
    // True once the chosen step came and failed; then the name of its call ("write",
    // "sync_directory", ...).
    bool failed() const { return failed_call_ != nullptr; }
    const char* failed_call() const { return failed_call_; }
    // Every step of writing made so far, by the name of its call, and each ordinary file
    // opened for reading as "open NAME".
    const std::vector<std::string>& calls() const { return calls_; }

    int open(const char* path, int flags) override;
    ssize_t read(int fd, char* buffer, std::size_t size) override;
    bool fstat(int fd, struct stat& status) override;
    bool stat(const char* path, struct stat& status) override;
    bool lstat(const char* path, struct stat& status) override;
    std::string real_path(const char* path) override;
    bool may_write(const char* path) override;
    int make_temporary(std::string& path_template) override;
    bool change_owner(int fd, uid_t owner, gid_t group) override;
    bool change_mode(int fd, mode_t mode) override;
    int open_stream(const char* path) override;
    ssize_t write(int fd, const char* bytes, std::size_t size) override;
    bool sync(int fd) override;
    bool close(int fd) override;
    bool replace(const char* from, const char* to) override;
    bool rename_new(const char* from, const char* to) override;
    bool sync_directory(const char* directory) override;
    void remove(const char* path) override;

  private:
    // Counts a step of writing; true when it is the one to fail (errno is then EIO).
    bool fails_now(const char* call);

    int failing_step_;
    int steps_ = 0;
    const char* failed_call_ = nullptr;
    std::set<int> written_fds_;
    std::vector<std::string> calls_;
};

// What failed in one run of fail_each_write_step.
struct FailedStep {
    int number;        // 1 for the first step of writing
    std::string call;  // "make_temporary", "write", "replace", "sync_directory", ...
    // The file was already in place under its name when the step failed (only the sync of
    // the directory comes after that).
    bool after_rename() const { return call == "sync_directory"; }
};

// Runs `attempt` once with each step of writing failing in turn: the first step, then the
// second, and so on, and calls `after_failure` after each run in which its step failed.
// The last run is the one that no longer reached its failing step, so it wrote everything.
// Returns the number of steps that were made to fail.
int fail_each_write_step(const std::function<void()>& attempt,
                         const std::function<void(const FailedStep& step)>& after_failure);
