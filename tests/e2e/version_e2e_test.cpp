// `vorn --version` and `vorn -V`: the real program, started without a terminal in an empty
// directory, names its version on standard output and ends at once, leaving no file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/vterm_harness.h"
#include "vorn_version.h"

namespace {

struct Finished {
    int status = -1;  // as waitpid gives it
    std::string out;
    std::string err;
};

// Reads both pipes to their end, so that neither can fill up and stall the program.
void read_until_closed(int out_fd, int err_fd, Finished& finished) {
    struct pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&finished.out, &finished.err};
    int open_count = 2;
    while (open_count > 0 && poll(fds, 2, VtermSession::kDefaultTimeoutMs) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

// Runs vorn with `arguments` in `directory`, standard input from /dev/null and the two
// output streams caught.
Finished run_vorn(const std::vector<std::string>& arguments, const std::string& directory) {
    Finished finished;
    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
        return finished;
    }
    const std::string program = vorn_binary();
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int null_fd = open("/dev/null", O_RDONLY);
        if (chdir(directory.c_str()) != 0 || null_fd < 0) {
            _exit(127);
        }
        dup2(null_fd, STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    read_until_closed(out_pipe[0], err_pipe[0], finished);
    close(out_pipe[0]);
    close(err_pipe[0]);
    if (child > 0) {
        waitpid(child, &finished.status, 0);
    }
    return finished;
}

class VersionOption : public ::testing::TestWithParam<const char*> {};

TEST_P(VersionOption, PrintsTheVersionAndEndsWithoutTheScreenOrAnyFile) {
    TempDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    const Finished finished = run_vorn({GetParam()}, directory.path());
    ASSERT_TRUE(WIFEXITED(finished.status)) << finished.status;
    EXPECT_EQ(WEXITSTATUS(finished.status), 0) << finished.err;
    EXPECT_EQ(finished.out, std::string("vorn ") + kVornVersion + "\n");
    EXPECT_EQ(finished.err, "");
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));  // no defaults.vrn
}

INSTANTIATE_TEST_SUITE_P(LongAndShort, VersionOption, ::testing::Values("--version", "-V"));

// Without the option, the same start (no terminal) ends VORN with status 2 and a message,
// before it touches the directory: the option is what made the difference above.
TEST(NoOption, NoTerminalEndsWithStatus2BeforeTouchingTheDirectory) {
    TempDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    const Finished finished = run_vorn({}, directory.path());
    ASSERT_TRUE(WIFEXITED(finished.status)) << finished.status;
    EXPECT_EQ(WEXITSTATUS(finished.status), 2);
    EXPECT_EQ(finished.out, "");
    EXPECT_NE(finished.err.find("vorn: needs a terminal"), std::string::npos) << finished.err;
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

}  // namespace
