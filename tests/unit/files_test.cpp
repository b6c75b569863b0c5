// The file layer: files read whole (and refused when larger than any of VORN's), files that
// appear whole or not at all, and a replaced file's permissions and owner's rights.
#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/failing_file_system.h"
#include "support/harness.h"

namespace {

using namespace std::string_literals;
using FileLayerTest = VornTest;

// Writes `bytes` as `name` through the file layer, replacing what is there.
bool replace_with(const char* name, const std::string& bytes, FileStamp* stamp = nullptr) {
    TextFile* file = file_open_write(name);
    if (file == nullptr) {
        return false;
    }
    file_write(file, bytes);
    return file_commit(file, stamp) == WriteOutcome::kWritten;
}

// Runs `child` in a child process and gives back its exit status (-1 when it did not exit).
int in_child_process(const std::function<int()>& child) {
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(child());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST_F(FileLayerTest, AFileIsReadWholeAsItsBytes) {
    write_file("a.vrf", "one\r\ntwo\x1a\0three"s);
    OpenFailure failure = OpenFailure::kCannotOpen;
    TextFile* file = file_open_read("a.vrf", &failure);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(failure, OpenFailure::kNone);
    EXPECT_EQ(file_bytes(file), "one\r\ntwo\x1a\0three"s);
    EXPECT_EQ(file_stamp_read(file), file_stamp("a.vrf"));
    file_close(file);
}

TEST_F(FileLayerTest, MissingFilesDirectoriesAndPipesDoNotOpen) {
    ASSERT_EQ(mkdir("dir.vrf", 0755), 0);
    ASSERT_EQ(mkfifo("pipe.vrf", 0644), 0);  // opening it must not wait for a writer
    for (const char* name : {"missing.vrf", "dir.vrf", "pipe.vrf"}) {
        OpenFailure failure = OpenFailure::kNone;
        EXPECT_EQ(file_open_read(name, &failure), nullptr) << name;
        EXPECT_EQ(failure, OpenFailure::kCannotOpen) << name;
        EXPECT_FALSE(file_exists(name)) << name;
        EXPECT_FALSE(file_stamp(name).exists) << name;
    }
}

TEST_F(FileLayerTest, AFileLargerThanOneMebibyteIsRefusedUnread) {
    write_file("full.vrf", std::string(kLargestFileRead, 'x'));
    TextFile* file = file_open_read("full.vrf");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file_bytes(file).size(), kLargestFileRead);
    file_close(file);

    write_file("over.vrf", std::string(kLargestFileRead + 1, 'x'));
    // A sparse file of 4 GiB: read whole it would take seconds and all the memory.
    const int fd = open("huge.vrf", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 4LL << 30), 0);
    close(fd);
    for (const char* name : {"over.vrf", "huge.vrf"}) {
        OpenFailure failure = OpenFailure::kNone;
        EXPECT_EQ(file_open_read(name, &failure), nullptr) << name;
        EXPECT_EQ(failure, OpenFailure::kTooLarge) << name;
    }
}

TEST_F(FileLayerTest, AFileThatCannotBeReadStillExists) {
    write_file("secret.vrf", "old");
    ASSERT_EQ(chmod("secret.vrf", 0), 0);
    EXPECT_TRUE(file_exists("secret.vrf"));  // so saving asks before replacing it
}

TEST_F(FileLayerTest, AWrittenFileAppearsOnlyWhenCommittedWithItsExactBytes) {
    write_file("out.vrf", "old");
    TextFile* file = file_open_write("out.vrf");
    ASSERT_NE(file, nullptr);
    file_write(file, "line\r\n");
    file_write(file, "42\r\n");
    EXPECT_EQ(read_file("out.vrf"), "old");  // nothing under the real name yet
    EXPECT_EQ(directory_names().size(), 2u) << "the temporary file beside it";
    FileStamp stamp;
    ASSERT_EQ(file_commit(file, &stamp), WriteOutcome::kWritten);
    EXPECT_EQ(read_file("out.vrf"), "line\r\n42\r\n");
    EXPECT_EQ(directory_names(), std::set<std::string>{"out.vrf"});
    EXPECT_TRUE(stamp.exists);
    EXPECT_EQ(stamp, file_stamp("out.vrf"));
}

TEST_F(FileLayerTest, AFileGivenUpLeavesTheOldOneAndNoTemporaryFile) {
    write_file("out.vrf", "old");
    TextFile* file = file_open_write("out.vrf");
    ASSERT_NE(file, nullptr);
    file_write(file, "new\r\n");
    file_close(file);
    EXPECT_EQ(read_file("out.vrf"), "old");
    EXPECT_EQ(directory_names(), std::set<std::string>{"out.vrf"});
}

TEST_F(FileLayerTest, ANewFileNeverTakesTheNameOfOneThatExists) {
    write_file("RECOV001.VRF", "someone else's");
    TextFile* file = file_open_write("RECOV001.VRF");
    ASSERT_NE(file, nullptr);
    file_write(file, "mine");
    EXPECT_EQ(file_commit_new(file), NewFile::kExists);
    EXPECT_EQ(read_file("RECOV001.VRF"), "someone else's");
    EXPECT_EQ(directory_names(), std::set<std::string>{"RECOV001.VRF"});

    file = file_open_write("RECOV002.VRF");
    ASSERT_NE(file, nullptr);
    file_write(file, "mine");
    EXPECT_EQ(file_commit_new(file), NewFile::kWritten);
    EXPECT_EQ(read_file("RECOV002.VRF"), "mine");
}

TEST_F(FileLayerTest, AFileWrittenByAnotherProgramHasANewStamp) {
    FileStamp own;
    ASSERT_TRUE(replace_with("exp1.vrf", "VORN's own", &own));
    EXPECT_EQ(file_stamp("exp1.vrf"), own);
    // Another program replaces it by a rename, or writes it in place.
    write_file("other.tmp", "theirs");
    ASSERT_EQ(rename("other.tmp", "exp1.vrf"), 0);
    EXPECT_NE(file_stamp("exp1.vrf"), own);
    ASSERT_TRUE(replace_with("exp1.vrf", "VORN's own", &own));
    write_file("exp1.vrf", "VORN's own, and more");  // the same inode
    EXPECT_NE(file_stamp("exp1.vrf"), own);
}

TEST_F(FileLayerTest, AReplacedFileKeepsItsPermissions) {
    write_file("kept.vrf", "old");
    ASSERT_EQ(chmod("kept.vrf", 0640), 0);
    ASSERT_TRUE(replace_with("kept.vrf", "new"));
    struct stat after;
    ASSERT_EQ(stat("kept.vrf", &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
}

// Runs as an ordinary user even when the tests run as root (root may write every file).
TEST_F(FileLayerTest, AFileTheUserMayNotWriteIsNotReplaced) {
    write_file("locked.vrf", "old");
    ASSERT_EQ(chmod("locked.vrf", 0444), 0);
    // The directory itself is open to all: only the file's own rights stand in the way.
    ASSERT_EQ(chmod(".", 0777), 0);
    const int status = in_child_process([] {
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
                return 2;
            }
        }
        return file_open_write("locked.vrf") == nullptr ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file("locked.vrf"), "old");
    EXPECT_EQ(directory_names(), std::set<std::string>{"locked.vrf"});
}

// A real failure: a file-size limit that the write runs into (with SIGXFSZ ignored, the
// write returns an error instead of ending the process).
TEST_F(FileLayerTest, AWriteThatRunsIntoTheFileSizeLimitLeavesTheOldFile) {
    write_file("exp1.vrf", "old");
    const int status = in_child_process([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        return replace_with("exp1.vrf", std::string(4096, 'x')) ? 1 : 0;
    });
    EXPECT_EQ(status, 0) << "the commit must report the failure";
    EXPECT_EQ(read_file("exp1.vrf"), "old");
    EXPECT_EQ(directory_names(), std::set<std::string>{"exp1.vrf"});
}

// The steps of writing `attempt` makes, in order (reading left out).
std::vector<std::string> write_steps_of(const std::function<void()>& attempt) {
    FailingFileSystem watching(0);
    file_system_attach(&watching);
    attempt();
    file_system_attach(nullptr);
    std::vector<std::string> steps;
    for (const std::string& call : watching.calls()) {
        if (call.rfind("open ", 0) != 0) {
            steps.push_back(call);
        }
    }
    return steps;
}

// The order is what makes a save safe: the bytes are on the disk (sync) before the file
// takes its name (the rename), and the name is on the disk (the directory's sync) before
// the save counts as done.
TEST_F(FileLayerTest, ASaveFlushesBeforeTheRenameAndSyncsTheDirectoryAfterIt) {
    using Steps = std::vector<std::string>;
    EXPECT_EQ(write_steps_of([] { EXPECT_TRUE(replace_with("new.vrf", "bytes")); }),
              (Steps{"make_temporary", "change_mode", "write", "sync", "close", "replace",
                     "sync_directory"}));
    EXPECT_EQ(write_steps_of([] { EXPECT_TRUE(replace_with("new.vrf", "other bytes")); }),
              (Steps{"make_temporary", "change_owner", "change_mode", "write", "sync", "close",
                     "replace", "sync_directory"}));
    EXPECT_EQ(write_steps_of([] {
                  TextFile* file = file_open_write("RECOV001.VRF");
                  ASSERT_NE(file, nullptr);
                  file_write(file, "kept");
                  EXPECT_EQ(file_commit_new(file), NewFile::kWritten);
              }),
              (Steps{"make_temporary", "change_mode", "write", "sync", "close", "rename_new",
                     "sync_directory"}));
    // A device is only written into and closed: no temporary file, nothing to sync.
    ASSERT_EQ(symlink("/dev/null", "null.vrf"), 0);
    EXPECT_EQ(write_steps_of([] {
                  TextFile* file = file_open_output("null.vrf");
                  ASSERT_NE(file, nullptr);
                  EXPECT_TRUE(file_is_stream(file));
                  file_write(file, "gone");
                  EXPECT_EQ(file_commit(file), WriteOutcome::kWritten);
              }),
              (Steps{"open_stream", "write", "close"}));
}

TEST_F(FileLayerTest, OnlyTheDirectorysSyncFailingLeavesTheNewFileInPlace) {
    write_file("exp1.vrf", "old");
    WriteOutcome outcome = WriteOutcome::kNotWritten;
    const int steps = fail_each_write_step(
        [&] {
            outcome = WriteOutcome::kNotWritten;
            if (TextFile* file = file_open_write("exp1.vrf")) {
                file_write(file, "new");
                outcome = file_commit(file);
            }
        },
        [&](const FailedStep& step) {
            EXPECT_EQ(outcome,
                      step.after_rename() ? WriteOutcome::kNotSynced : WriteOutcome::kNotWritten)
                << step.call;
            EXPECT_EQ(read_file("exp1.vrf"), step.after_rename() ? "new" : "old") << step.call;
            EXPECT_EQ(directory_names(), std::set<std::string>{"exp1.vrf"}) << step.call;
            write_file("exp1.vrf", "old");
        });
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(outcome, WriteOutcome::kWritten);
}

// The temporary file names the file it is the new contents of, so that one left by a VORN
// that was killed can be recognised (and renamed to recover the save).
TEST_F(FileLayerTest, TheTemporaryFileCarriesTheTargetsName) {
    TextFile* file = file_open_write("EXP14.VRF");
    ASSERT_NE(file, nullptr);
    file_write(file, "whole");
    const std::set<std::string> names = directory_names();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(*names.begin(), std::regex(R"(\.EXP14\.VRF\.vorn-\w{6})")))
        << *names.begin();
    EXPECT_EQ(file_commit(file), WriteOutcome::kWritten);
    // A name as long as a name may be: the target's part is shortened.
    const std::string longest(NAME_MAX - 4, 'x');
    const std::string name = longest + ".vrf";
    file = file_open_write(name.c_str());
    ASSERT_NE(file, nullptr);
    for (const std::string& present : directory_names()) {
        EXPECT_LE(present.size(), static_cast<std::size_t>(NAME_MAX));
    }
    EXPECT_EQ(file_commit(file), WriteOutcome::kWritten);
    EXPECT_EQ(directory_names(), (std::set<std::string>{"EXP14.VRF", name}));
}

// Another VORN's temporary file (one killed during a save, say) is never removed: not by a
// save of the same file that fails, nor by one that succeeds.
TEST_F(FileLayerTest, ATemporaryFileOfAnotherSaveIsLeftAlone) {
    write_file(".EXP14.VRF.vorn-Ab12Cd", "the whole assay of a killed save");
    write_file("EXP14.VRF", "old");
    fail_each_write_step([] { replace_with("EXP14.VRF", "new"); },
                         [](const FailedStep&) { write_file("EXP14.VRF", "old"); });
    EXPECT_EQ(read_file("EXP14.VRF"), "new");
    EXPECT_EQ(read_file(".EXP14.VRF.vorn-Ab12Cd"), "the whole assay of a killed save");
    EXPECT_EQ(directory_names(), (std::set<std::string>{".EXP14.VRF.vorn-Ab12Cd", "EXP14.VRF"}));
}

// A link to a results file elsewhere is followed: that file gets the new contents, the link
// stays a link.
TEST_F(FileLayerTest, ALinkToAFileIsKeptAndTheFileReplaced) {
    ASSERT_EQ(mkdir("store", 0755), 0);
    write_file("store/real.vrf", "old");
    ASSERT_EQ(symlink("store/real.vrf", "exp1.vrf"), 0);
    ASSERT_TRUE(replace_with("exp1.vrf", "new"));
    struct stat status;
    ASSERT_EQ(lstat("exp1.vrf", &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(read_file("store/real.vrf"), "new");
    EXPECT_EQ(directory_names(), (std::set<std::string>{"exp1.vrf", "store"}));
}

// The screens never write into a device, FIFO or socket: only the commands' outputs do.
TEST_F(FileLayerTest, OnlyAnOutputIsWrittenIntoAFifo) {
    ASSERT_EQ(mkfifo("exp1.vrf", 0644), 0);
    CreateFailure failure = CreateFailure::kNone;
    EXPECT_EQ(file_open_write("exp1.vrf", &failure), nullptr);
    EXPECT_EQ(failure, CreateFailure::kNotAFile);
    EXPECT_EQ(file_target("exp1.vrf").kind, TargetKind::kStream);
    struct stat status;
    ASSERT_EQ(lstat("exp1.vrf", &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// Another user's file that this user may write is not replaced: the new file could not be
// given its owner back, and would take it from its owner.
TEST_F(FileLayerTest, AnotherUsersFileIsNotTakenFromItsOwner) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    write_file("shared.vrf", "root's");
    ASSERT_EQ(chmod("shared.vrf", 0666), 0);
    ASSERT_EQ(chmod(".", 0777), 0);
    const int status = in_child_process([] {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
            return 2;
        }
        CreateFailure failure = CreateFailure::kNone;
        return file_open_write("shared.vrf", &failure) == nullptr &&
                       failure == CreateFailure::kOwnerNotKept
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file("shared.vrf"), "root's");
    EXPECT_EQ(directory_names(), std::set<std::string>{"shared.vrf"});
}

}  // namespace
