/*
 * Sets up a separate directory, data set and console for each test and puts the working directory
 * back afterwards. The run methods turn the exceptions that end a scripted run into a RunResult,
 * and the free functions below handle files and names for the tests' checks.
 */
#include "support/harness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_system.h"
#include "platform/program_exit.h"
#include "shell/dataset.h"
#include "shell/shell.h"

void VornTest::SetUp() {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previous_directory_ = cwd;
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    ASSERT_EQ(chdir(directory.c_str()), 0);
    reset_data_set();
    con_attach(&console);
    file_system_attach(nullptr);
}

void VornTest::TearDown() {
    close_open_files();
    // Leaves the directory before it is removed. A failure here is recorded without returning, so
    // the removal below still runs.
    if (chdir(previous_directory_.c_str()) != 0) {
        ADD_FAILURE() << "cannot go back to " << previous_directory_;
    }
    std::error_code ignored;
    // A test may have taken rights away from the directory, and without them its entries could not
    // be removed.
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(directory, ignored);
}

// Both flags stay false when the routine simply returns. Exceptions of other types pass through to
// the caller.
RunResult VornTest::run(const std::function<void()>& routine) {
    RunResult result;
    try {
        routine();
    } catch (const ScriptEnded&) {
        result.waiting = true;
    } catch (const ProgramExit& exit) {
        result.exited = true;
        result.status = exit.status;
        result.message = exit.message;
    }
    return result;
}

RunResult VornTest::run_program() {
    RunResult result;
    int status = -1;
    result = run([&] { status = vorn_main(); });
    if (!result.waiting && !result.exited) {
        result.exited = true;
        // Reached when vorn_main returned normally: a return of 0 gives exited true and status 0,
        // the same form as an end through ProgramExit.
        result.status = status;
    }
    return result;
}

bool VornTest::in_standard_state() {
    const ConsoleState& s = con_state();
    // The mask keeps the low three bits, so a background of 9 is expected as 1.
    return s.win_left == 1 && s.win_top == 1 && s.win_right == kScreenColumns &&
           s.win_bottom == kScreenRows && s.text_color == kYellow &&
           s.background_color == (ds.background_color & 7);
}

std::string read_file(const std::string& path) {
    // Binary, so that CR LF comes back unchanged. A file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

bool file_present(const std::string& path) {
    return std::filesystem::exists(path);
}

std::set<std::string> directory_names() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string crlf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // A '\r' already there is not looked for: "a\r\n" would become "a\r\r\n", so pass text
        // with bare '\n'.
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}
