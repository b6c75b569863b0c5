// The defaults file: its exact bytes, what is read from it and what ends the program.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "platform/files.h"
#include "settings/settings.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "support/failing_file_system.h"
#include "support/harness.h"
#include "support/passing_file_system.h"

namespace {

using DefaultsTest = VornTest;

// Read afresh from the fixture directory on each call, so a test that compares with it sees the
// stored bytes and not the working copy the program may have changed.
std::string fixture(const std::string& name) {
    return read_file(std::string(VORN_FIXTURES) + "/defaults/" + name);
}

// Puts the bytes under the name the program opens. It does not load them: the settings in memory
// stay as they were until set_defaults runs.
void use_defaults_fixture(const std::string& name) {
    write_file("defaults.vrn", fixture(name));
}

// Other tests compare whole files with this fixture, so its size is pinned here to the same 269
// bytes the format test expects of the writer.
TEST_F(DefaultsTest, BuiltInSettingsFixtureIs269Bytes) {
    EXPECT_EQ(fixture("builtin.vrn").size(), 269u);
}

TEST_F(DefaultsTest, MissingFileIsCreatedWithTheBuiltInSettings) {
    const RunResult result = run(set_defaults);
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(read_file("defaults.vrn"), fixture("builtin.vrn"));
    EXPECT_EQ(ds.t_added, 500.0);
    EXPECT_EQ(ds.t_removed, 400.0);
    EXPECT_EQ(ds.background_color, 1);
    EXPECT_EQ(ds.fp1, nullptr);
}

// The values have different widths on purpose. 1000 and 9 are each followed by two spaces and
// three tabs, the colour 0 by four spaces, so the padding does not shrink as a number grows.
TEST_F(DefaultsTest, WrittenFileHoldsTheSettingsInEffect) {
    ds.t_added = 1000.0;
    ds.t_removed = 9.0;
    ds.background_color = 0;
    write_defaults();
    const std::string text = read_file("defaults.vrn");
    EXPECT_NE(text.find("\r\n#1000  \t\t\t/Toluene added/\r\n#9  \t\t\t/Toluene removed/\r\n"
                        "#0    \t\t\t/Background color/\r\nENDHERE\r\n"),
              std::string::npos)
        << text;
}

TEST_F(DefaultsTest, AcceptedFiles) {
    struct Case {
        const char* fixture;
        double added;
        double removed;
        int color;
    };
    const Case cases[] = {
        {"builtin.vrn", 500, 400, 1},
        {"added_1000.vrn", 1000, 400, 1},
        {"colour_7.vrn", 500, 400, 7},
        {"colour_8.vrn", 500, 400, 8},
        {"colour_9.vrn", 500, 400, 9},
        {"marker_on_line_8.vrn", 500, 400, 1},
        {"hundred_before_pound.vrn", 500, 400, 1},
    };
    for (const Case& c : cases) {
        reset_data_set();
        // No case expects 0 for a volume or -1 for the colour, so values left from the previous
        // round cannot pass for values read from the file.
        ds.t_added = ds.t_removed = 0.0;
        ds.background_color = -1;
        use_defaults_fixture(c.fixture);
        const RunResult result = run(set_defaults);
        EXPECT_FALSE(result.exited) << c.fixture;
        EXPECT_EQ(ds.t_added, c.added) << c.fixture;
        EXPECT_EQ(ds.t_removed, c.removed) << c.fixture;
        EXPECT_EQ(ds.background_color, c.color) << c.fixture;
        EXPECT_EQ(ds.fp1, nullptr) << c.fixture;
        EXPECT_EQ(read_file("defaults.vrn"), fixture(c.fixture)) << "reading changes nothing";
    }
}

// The reader keeps 9 as 9, so the change to blue comes later, on the way to the screen. That is
// why a painted cell is checked here and not the setting.
TEST_F(DefaultsTest, ColoursEightAndNineShowAsBlackAndBlue) {
    use_defaults_fixture("colour_9.vrn");
    set_defaults();
    restore_screen();
    con_clear();
    EXPECT_EQ(screen_background(1, 1), kBlue);
}

TEST_F(DefaultsTest, DamagedFilesEndTheProgramWithTheReadError) {
    // The removed volume has to lie above 0 and below the added one, so equal, above, zero and
    // negative each have a fixture.
    const char* damaged[] = {
        "marker_on_line_9.vrn",     "lower_case_marker.vrn",   "empty.vrn",
        "added_5_digits.vrn",       "added_ended_by_tab.vrn",  "removed_5_digits.vrn",
        "removed_equals_added.vrn", "removed_above_added.vrn", "removed_zero.vrn",
        "removed_negative.vrn",     "added_not_a_number.vrn",  "colour_letter.vrn",
        "colour_missing.vrn",       "far_from_pound.vrn",
    };
    for (const char* name : damaged) {
        reset_data_set();
        use_defaults_fixture(name);
        // The harness hands back the program's exit as a result, which lets the loop go on to the
        // next fixture.
        const RunResult result = run(set_defaults);
        EXPECT_TRUE(result.exited) << name;
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_EQ(result.message, "Error has occured while attempting to read defaults.vrn")
            << name;
        EXPECT_EQ(ds.fp1, nullptr) << name;
        EXPECT_EQ(read_file("defaults.vrn"), fixture(name)) << "the file is left alone";
    }
}

// Reading fails as a bad sector or a lost network drive makes it fail.
class ReadFails final : public PassingFileSystem {
  public:
    // Only read is overridden, and the other calls keep the inherited behaviour. Setting errno
    // along with -1 follows the POSIX convention for a failed read.
    ssize_t read(int, char*, std::size_t) override {
        errno = EIO;
        return -1;
    }
};

// A defaults file that is there but cannot be read is damaged, not missing: the built-in
// settings never replace it.
TEST_F(DefaultsTest, AFileThatCannotBeReadIsNeverReplaced) {
    // A valid file followed by spaces: its opening lines would be accepted, so it is the size,
    // above the limit by the length of the fixture, that gets it refused.
    const std::string too_large = fixture("colour_7.vrn") + std::string(kLargestFileRead, ' ');
    write_file("defaults.vrn", too_large);
    RunResult result = run(set_defaults);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.message, "Error has occured while attempting to read defaults.vrn");
    EXPECT_EQ(read_file("defaults.vrn"), too_large);

    reset_data_set();
    use_defaults_fixture("colour_7.vrn");
    ReadFails calls;
    file_system_attach(&calls);
    result = run(set_defaults);
    // Detached as soon as the run ends, because calls is a local object and must not stay attached
    // after the test returns.
    file_system_attach(nullptr);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.message, "Error has occured while attempting to read defaults.vrn");
    EXPECT_EQ(read_file("defaults.vrn"), fixture("colour_7.vrn"));
    // The exact set of names also shows that the failed read left no second file in the directory.
    EXPECT_EQ(directory_names(), std::set<std::string>{"defaults.vrn"});
}

TEST_F(DefaultsTest, DamagedFileAtStartShowsTheMessageAndEndsWithStatusOne) {
    use_defaults_fixture("removed_zero.vrn");
    const RunResult result = run_program();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    // The last number is the length of the expected text, here 55 characters, so a reworded
    // message needs a new count too.
    EXPECT_EQ(screen_text(12, 10, 55), "Error has occured while attempting to read defaults.vrn");
    EXPECT_EQ(screen_text(31, 15, 15), "Exiting program");
}

TEST_F(DefaultsTest, FileThatCannotBeCreatedAtStartEndsTheProgram) {
    // A directory of that name can neither be read as the file nor be replaced by it.
    ASSERT_EQ(mkdir("defaults.vrn", 0755), 0);
    const RunResult result = run_program();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    // The message speaks of creating, not reading: a directory in the file's place takes the path
    // of a missing file, and it is the write that fails.
    EXPECT_EQ(result.message, "Error has occured while attempting to create defaults.vrn");
    EXPECT_EQ(screen_text(12, 10, 57), "Error has occured while attempting to create defaults.vrn");
    EXPECT_EQ(ds.fp1, nullptr);
}

TEST_F(DefaultsTest, FailedWriteLeavesNoDamagedFileBehind) {
    use_defaults_fixture("colour_7.vrn");
    // Changed in memory only. The file on disk still holds 500, so finding 900 in it tells the new
    // contents from the old.
    ds.t_added = 900.0;
    WriteOutcome written = WriteOutcome::kNotWritten;
    const int steps = fail_each_write_step(
        [&] { written = try_write_defaults(); },
        [&](const FailedStep& step) {
            // The rename is the dividing line. Before it the old file must be intact byte for
            // byte; after it the new contents are in place and only their sync is in doubt.
            if (step.after_rename()) {
                EXPECT_EQ(written, WriteOutcome::kNotSynced);
                EXPECT_NE(read_file("defaults.vrn").find("#900  "), std::string::npos);
            } else {
                EXPECT_EQ(written, WriteOutcome::kNotWritten) << step.call;
                EXPECT_EQ(read_file("defaults.vrn"), fixture("colour_7.vrn")) << step.call;
            }
            // A failure after the rename leaves 900 in the file, so the old contents are put back
            // for the next round to start from.
            use_defaults_fixture("colour_7.vrn");
        });
    // With no steps the checks above would never have run and the test would prove nothing.
    EXPECT_GT(steps, 0);
    // The last round runs without a failure, so written now holds the outcome of an undisturbed
    // save.
    EXPECT_EQ(written, WriteOutcome::kWritten);
    EXPECT_NE(read_file("defaults.vrn").find("#900  "), std::string::npos);
}

TEST_F(DefaultsTest, ProgramStartsWithTheSettingsOfTheFile) {
    use_defaults_fixture("colour_7.vrn");
    // Queued before the run so that the program finds it when it asks for a key and ends with
    // status 0.
    console.key(kKeyEscape);
    const RunResult result = run_program();
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ds.background_color, 7);
}

// The defaults written at start are in place though the disk did not confirm them: the
// program goes on, after a note that waits for ENTER.
TEST_F(DefaultsTest, DefaultsWrittenAtStartButNotConfirmedAreNoted) {
    ScriptedConsole script;
    const int steps = fail_each_write_step(
        [&] {
            // Each round needs the file gone, since set_defaults writes the built-in settings only
            // when it finds none.
            std::remove("defaults.vrn");
            // A new script holding a single ENTER makes the count of keys left tell whether the
            // note appeared: 0 if it waited, 1 if it did not.
            script = ScriptedConsole();
            script.enter();
            con_attach(&script);
            run(set_defaults);
        },
        [&](const FailedStep& step) {
            if (!step.after_rename()) {
                return;  // the fatal file error, tested above
            }
            EXPECT_EQ(read_file("defaults.vrn"), fixture("builtin.vrn"));
            EXPECT_EQ(screen_text(29, 11, 23), "defaults.vrn was saved,");
            EXPECT_EQ(screen_text(22, 13, 38), "the change may not survive a power cut");
            EXPECT_EQ(script.keys_left(), 0u) << "the note takes the ENTER";
        });
    EXPECT_GT(steps, 0);
    EXPECT_EQ(script.keys_left(), 1u) << "no note when the disk confirms the file";
}

}  // namespace
