// Load menu key 3: a protocol file made from the keyboard.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "entry/entry.h"
#include "fresh_console.h"
#include "platform/files.h"
#include "protocol_support.h"
#include "shell/dataset.h"
#include "support/failing_file_system.h"
#include "support/harness.h"

namespace {

// Each case starts from an older data set of three samples and runs add_protocol with a scripted
// string of keys. A result that is `waiting` means that the keys ran out while the program asked
// for another, so the screen shows that prompt or dialog; otherwise add_protocol returned by
// itself.
class AddProtocolTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        older_data_set();
    }

    static void older_data_set() { saved_older_data_set(3); }

    RunResult add_with(const std::string& keys) {
        // The data set is put back before every run, so a test can call this repeatedly. Files are
        // not: what one run wrote, or the test itself, is there for the next.
        older_data_set();
        consoles.fresh().type(keys);
        return run(add_protocol);
    }

    // What a new protocol must not touch: the saved flag, the output file name and the blank all
    // still hold the older set's values. The first count must be zero, which means an empty list
    // of counts.
    void expect_kept_fields() {
        EXPECT_EQ(ds.saved_yes, 1);
        EXPECT_STREQ(ds.filename_out, "OLD.VRF");
        EXPECT_EQ(ds.blank_counts, 9.0);
        EXPECT_EQ(ds.init_counts[1], 0.0) << "no samples afterwards";
    }

    FreshConsoles consoles;
};

// The names in the directory, in order.
std::vector<std::string> files_here() {
    // The set is already sorted, so the tests can compare the result with a fixed list whatever
    // order the directory gives its entries in.
    const std::set<std::string> names = directory_names();
    return std::vector<std::string>(names.begin(), names.end());
}

TEST_F(AddProtocolTest, TheExampleIsWrittenByteForByte) {
    // The dialog is walked by giving ever longer beginnings of the same keys. Each run starts over
    // and stops one or more prompts further on.
    EXPECT_TRUE(add_with("").waiting);
    EXPECT_TRUE(text_at(26, 11, "Enter filename for new protocol"));
    EXPECT_EQ(screen_background(37, 13), kLightGray) << "the name field";
    EXPECT_EQ(con_where_x(), 17);
    EXPECT_EQ(con_where_y(), 6);
    EXPECT_TRUE(add_with("test.txt\r").waiting);
    EXPECT_TRUE(text_at(27, 12, "Enter cell line (optional) "));
    EXPECT_TRUE(add_with("test.txt\r\r").waiting);
    EXPECT_TRUE(text_at(26, 12, "Enter target name (optional) "));
    EXPECT_TRUE(add_with("test.txt\r\rpCAT3\r").waiting);
    EXPECT_TRUE(text_at(24, 12, "Enter designation for the sample # 1"));
    EXPECT_EQ(con_where_x(), 34);
    EXPECT_EQ(con_where_y(), 14);
    EXPECT_TRUE(text_at(29, 11, std::string(30, ' '))) << "no \"or press ENTER\" line";
    EXPECT_TRUE(add_with("test.txt\r\rpCAT3\rctrl\rTPA\r").waiting);
    EXPECT_TRUE(text_at(24, 12, "Enter designation for the sample # 3"));
    // The empty name after FSK ends the list, so the next question is the basal level and not
    // sample 4.
    EXPECT_TRUE(add_with("test.txt\r\rpCAT3\rctrl\rTPA\rFSK\r\r").waiting);
    EXPECT_TRUE(text_at(21, 13, "Which entry number is basal level?: "));

    // In order: the file name, an empty cell line, the target, three sample names, an empty name
    // to end the list, and entry 1 as the basal level.
    const RunResult result = add_with("test.txt\r\rpCAT3\rctrl\rTPA\rFSK\r\r1\r");
    EXPECT_FALSE(result.waiting);
    EXPECT_TRUE(in_standard_state());
    EXPECT_EQ(read_file("TEST.VRP"), protocol_fixture("TEST.VRP"));
    EXPECT_EQ(files_here(), std::vector<std::string>{"TEST.VRP"});
    // A cell line left empty is stored as the word VOID, not as an empty string.
    EXPECT_STREQ(ds.cell_line, "VOID");
    EXPECT_STREQ(ds.cat_target, "pCAT3");
    EXPECT_STREQ(ds.sample_name[3], "FSK");
    EXPECT_EQ(ds.basal_level, 1);
    expect_kept_fields();
}

TEST_F(AddProtocolTest, WrittenProtocolReadsBackThroughThePreview) {
    ASSERT_FALSE(add_with("exp1\rHeLa\rpCAT3\rctrl\rTPA 10nM\rFSK\r\r3\r").waiting);
    const std::string text = read_file("EXP1.VRP");
    // Fifteen lines are there whatever the list holds, and each sample name adds one: 18 for three
    // names.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 15 + 3);
    EXPECT_NE(text.find("\r\nTPA 10nM\r\n"), std::string::npos) << "written as typed";
    // Emptied first, so that the values checked below can only have come from the file.
    reset_data_set();
    con_window(5, 3, 20, 23);
    peek_in("EXP1.VRP");
    EXPECT_STREQ(ds.cell_line, "HeLa");
    EXPECT_STREQ(ds.cat_target, "pCAT3");
    EXPECT_EQ(ds.basal_level, 3);
    EXPECT_STREQ(ds.sample_name[1], "ctrl");
    EXPECT_STREQ(ds.sample_name[2], "TPA 10nM") << "read back whole";
    EXPECT_STREQ(ds.sample_name[3], "FSK");
    EXPECT_TRUE(text_at(24, 5, "Basal level is sample # 3 (FSK)"));
    EXPECT_TRUE(text_at(24, 22, "Protocol EXP1.VRP contains 3 sample names"));
}

TEST_F(AddProtocolTest, FileNameRule) {
    struct Case {
        const char* typed;
        const char* file;
    };
    // The name is cut at its first dot, put in capitals and given the ending .VRP: "a.b.c" becomes
    // A.VRP. Eight characters are still taken whole.
    const Case cases[] = {
        {"test.txt", "TEST.VRP"},     {"exp1", "EXP1.VRP"},   {"a.b.c", "A.VRP"},
        {"12345678", "12345678.VRP"}, {"Mixed", "MIXED.VRP"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(add_with(std::string(c.typed) + "\r\r\rx\r\r1\r").waiting) << c.typed;
        EXPECT_TRUE(file_present(c.file)) << c.typed;
        // The first line of the file is its own name. The length adds 2 for the line end, so A.VRP
        // compares 7 bytes.
        EXPECT_EQ(read_file(c.file).substr(0, std::strlen(c.file) + 2),
                  std::string(c.file) + "\r\n");
    }
}

TEST_F(AddProtocolTest, NamesLeavingTheDirectoryAreRefused) {
    ASSERT_EQ(mkdir("sub", 0755), 0);
    // A path into a directory that exists, a step upwards with a backslash, a name with nothing
    // before the dot, and an absolute path.
    for (const char* typed : {"sub/x", "..\\x", ".txt", "/tmp"}) {
        EXPECT_TRUE(add_with(std::string(typed) + "\r").waiting) << typed;
        EXPECT_TRUE(text_at(30, 11, "That was invalid entry")) << typed;
        // One more Enter closes the dialog, and add_protocol returns without asking for another
        // name.
        EXPECT_FALSE(add_with(std::string(typed) + "\r\r").waiting);
        EXPECT_TRUE(in_standard_state());
        expect_kept_fields();
    }
    EXPECT_EQ(files_here(), std::vector<std::string>{"sub"});
    // "sub/x" had a real directory to land in, so an empty "sub" shows that the name was refused
    // and not merely that the write failed.
    EXPECT_TRUE(std::filesystem::is_empty("sub"));
}

TEST_F(AddProtocolTest, EmptyFileNameWritesNothing) {
    EXPECT_FALSE(add_with("\r").waiting);
    EXPECT_TRUE(in_standard_state());
    EXPECT_TRUE(files_here().empty());
    expect_kept_fields();
}

TEST_F(AddProtocolTest, OverwriteQuestion) {
    const std::string old_text = protocol_text("TEST.VRP", "old", "old", "1", {"old"});
    write_file("TEST.VRP", old_text);
    EXPECT_TRUE(add_with("test\r").waiting);
    EXPECT_TRUE(text_at(29, 11, "File TEST.VRP already exists"));
    EXPECT_TRUE(text_at(26, 13, "Is it OK to overwrite it? (y/n)"));
    // Everything but y and Y means no, Enter and Escape included. The answer is a single key with
    // no Enter after it; its code is printed on failure because Escape cannot be seen.
    for (const char* answer : {"n", "N", "\x1b", "x", "\r"}) {
        EXPECT_FALSE(add_with(std::string("test\r") + answer).waiting) << int{answer[0]};
        EXPECT_TRUE(in_standard_state());
        EXPECT_EQ(read_file("TEST.VRP"), old_text);
        expect_kept_fields();
    }
    EXPECT_TRUE(add_with("test\ry").waiting);
    EXPECT_TRUE(text_at(27, 12, "Enter cell line (optional) "));
    // The new list holds one name followed directly by the end marker, so nothing of the old list
    // is left behind it.
    EXPECT_FALSE(add_with("test\rY\r\rnew\r\r1\r").waiting);
    EXPECT_NE(read_file("TEST.VRP").find("\r\nnew\r\nENDHERE\r\n"), std::string::npos);
}

TEST_F(AddProtocolTest, NoNameEnteredWritesNoFile) {
    // The third Enter ends the list before it has a name. The cell line and target stay in the
    // data set although no file is made.
    EXPECT_FALSE(add_with("test\rHeLa\r\r\r").waiting);
    EXPECT_TRUE(files_here().empty());
    EXPECT_STREQ(ds.cell_line, "HeLa");
    EXPECT_STREQ(ds.cat_target, "VOID");
    expect_kept_fields();
}

TEST_F(AddProtocolTest, BasalLevelMustBeOneOfTheNames) {
    EXPECT_TRUE(add_with("test\r\r\ra\rb\rc\r\r4\r").waiting);
    EXPECT_TRUE(text_at(31, 12, "There is no entry # 4"));
    // With three names, 4 is refused. The next Enter closes the message, the question comes again,
    // and 3, the last entry, is accepted.
    EXPECT_FALSE(add_with("test\r\r\ra\rb\rc\r\r4\r\r3\r").waiting);
    EXPECT_NE(read_file("TEST.VRP").find("BEGINHEREBASALLEVEL\r\n3\r\n"), std::string::npos);
}

TEST_F(AddProtocolTest, OneHundredNamesEndTheListAndAreAllWritten) {
    std::string keys = "full\r\r\r";
    for (int k = 1; k <= 100; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "s%d\r", k);
        keys += name;
    }
    // No empty name is typed after the hundredth: the full list ends by itself. Were another name
    // asked for, the basal question would not be on the screen.
    EXPECT_TRUE(add_with(keys).waiting);
    EXPECT_TRUE(text_at(21, 13, "Which entry number is basal level?: "));
    EXPECT_FALSE(add_with(keys + "100\r").waiting);
    const std::string text = read_file("FULL.VRP");
    // The fifteen fixed lines and one for each of the hundred names.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 115);
    EXPECT_EQ(text, protocol_text("FULL.VRP", "VOID", "VOID", "100", numbered_names(100)));
}

TEST_F(AddProtocolTest, CancelledGuardChangesNothing) {
    older_data_set();
    // A cleared saved flag brings up the guard before the data set is replaced, and c cancels
    // there. add_with is not used because it would restore the older data set and with it the
    // flag.
    ds.saved_yes = 0;
    consoles.fresh().type("c");
    EXPECT_FALSE(run(add_protocol).waiting);
    EXPECT_EQ(sample_count(), 3);
    EXPECT_EQ(ds.saved_yes, 0);
    EXPECT_TRUE(files_here().empty());
}

// A protocol that cannot be written is reported, and the program and the data set go on;
// an earlier file of that name is left as it was.
TEST_F(AddProtocolTest, FailedWriteShowsTheDialogAndReturns) {
    const std::string old_text = protocol_text("TEST.VRP", "old", "old", "1", {"old"});
    RunResult result;
    // The first function sets up and runs the case with one write step failing, and the second
    // checks the outcome of that step. The file and data set must be rebuilt inside the first,
    // since an earlier step may have changed both.
    const int steps = fail_each_write_step(
        [&] {
            write_file("TEST.VRP", old_text);
            older_data_set();
            // y allows the overwrite. There is no key for an error dialog, so a run that fails
            // must end waiting at it.
            consoles.fresh().type("test\ryHeLa\rpCAT3\ra\rb\r\r2\r");
            result = run(add_protocol);
        },
        [&](const FailedStep& step) {
            EXPECT_FALSE(result.exited) << step.call;
            EXPECT_TRUE(result.waiting) << step.call;
            // The replacement of the old file divides the outcomes: before it the old text must be
            // intact, after it the new protocol already stands under the name.
            if (step.after_rename()) {
                // The protocol is in place: saved, with the note that the disk did not
                // confirm it.
                EXPECT_TRUE(text_at(31, 11, "TEST.VRP was saved,")) << screen_row(11);
                EXPECT_TRUE(text_at(22, 13, "the change may not survive a power cut"));
                EXPECT_NE(read_file("TEST.VRP"), old_text);
            } else {
                EXPECT_TRUE(text_at(22, 11, "Error has occured while attempting to"));
                EXPECT_TRUE(text_at(33, 12, "create TEST.VRP")) << screen_row(12);
                EXPECT_EQ(read_file("TEST.VRP"), old_text) << step.call;
            }
            // No temporary file may be left beside the protocol, whichever step failed.
            EXPECT_EQ(files_here(), std::vector<std::string>{"TEST.VRP"});
        });
    // Guards against a run in which no step failed, where none of the checks above would have been
    // made.
    EXPECT_GT(steps, 0);
    // Without a failure no dialog waits: the program goes on with the data set it holds.
    EXPECT_FALSE(result.waiting);
    EXPECT_TRUE(in_standard_state());
    EXPECT_NE(read_file("TEST.VRP"), old_text);
    EXPECT_STREQ(ds.sample_name[2], "b");
    expect_kept_fields();
}

TEST_F(AddProtocolTest, ProtocolThatCannotBeCreatedShowsTheDialog) {
    // A directory of that name cannot be replaced by the file.
    ASSERT_EQ(mkdir("TEST.VRP", 0755), 0);
    // The script holds no answer to an overwrite question, so a directory of that name does not
    // raise one. The last Enter closes the error dialog, whose text can still be read on the
    // screen afterwards.
    EXPECT_FALSE(add_with("test\r\r\ra\r\r1\r\r").waiting);
    EXPECT_TRUE(text_at(33, 12, "create TEST.VRP"));
    EXPECT_TRUE(std::filesystem::is_directory("TEST.VRP"));
    EXPECT_TRUE(in_standard_state());
}

TEST_F(AddProtocolTest, FromTheLoadMenu) {
    // The 3 picks the entry in the load menu; the rest goes to add_protocol, with "p" as the file
    // name.
    consoles.fresh().type("3p\r\r\rx\r\r1\r");
    EXPECT_FALSE(run(input_from_file).waiting);
    EXPECT_TRUE(file_present("P.VRP"));
}

}  // namespace
