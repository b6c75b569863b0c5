// Faults while writing: whichever step of writing a file fails (creating the temporary file,
// setting its permissions, writing, flushing, closing, renaming, syncing the directory), the
// file that was there before stays byte for byte (or, when only the directory's sync failed,
// the complete new file is in place), nothing half-written is left under any name, and the
// data set stays unsaved.
#include <set>
#include <string>

#include "entry/entry.h"
#include "files/results_files.h"
#include "platform/files.h"
#include "settings/settings.h"
#include "shell/dataset.h"
#include "shell/text.h"
#include "support/failing_file_system.h"
#include "support/harness.h"

namespace {

class WriteFaultTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        copy_field(ds.cell_line, "HeLa");
        copy_field(ds.cat_target, "pCAT3");
        ds.blank_counts = 40.0;
        ds.basal_level = 1;
        const char* names[] = {"ctrl", "TPA", "FSK"};
        for (int i = 0; i < 3; ++i) {
            copy_field(ds.sample_name[i + 1], names[i]);
            ds.init_counts[i + 1] = 100.0 * (i + 1);
        }
        write_earlier_results_file();
    }
    // exp1.vrf as the data set was loaded from it, now changed and unsaved.
    void write_earlier_results_file() {
        write_file("exp1.vrf", previous_bytes);
        copy_field(ds.filename_out, "exp1.vrf");
        ds.results_file_stamp = file_stamp("exp1.vrf");
        ds.saved_yes = 0;
    }
    const std::string previous_bytes = crlf("an older results file\n");
};

TEST_F(WriteFaultTest, SavingAResultsFileFailingAtAnyStep) {
    ScriptedConsole script;
    const int steps = fail_each_write_step(
        [&] {
            write_earlier_results_file();
            script = ScriptedConsole();
            script.enter();  // for the failure dialog
            con_attach(&script);
            EXPECT_FALSE(run(send_to_file).exited);
        },
        [&](const FailedStep& step) {
            EXPECT_EQ(script.keys_left(), 0u)
                << "the failure dialog or the note waits for ENTER, " << step.call;
            EXPECT_EQ(directory_names(), std::set<std::string>{"exp1.vrf"}) << step.call;
            if (step.after_rename()) {
                // The complete new file is in place: saved, with the note.
                EXPECT_NE(read_file("exp1.vrf").find("TPA\r\n200.000000\r\n"), std::string::npos);
                EXPECT_EQ(ds.saved_yes, 1);
                EXPECT_EQ(screen_text(31, 11, 19), "exp1.vrf was saved,");
                return;
            }
            EXPECT_EQ(read_file("exp1.vrf"), previous_bytes) << step.call;
            EXPECT_EQ(ds.saved_yes, 0) << step.call;
            EXPECT_STREQ(ds.filename_out, "exp1.vrf") << step.call;
            EXPECT_EQ(ds.init_counts[3], 300.0) << step.call;
        });
    EXPECT_GT(steps, 0);
    // The run that reached no failing step saved.
    EXPECT_EQ(ds.saved_yes, 1);
    EXPECT_EQ(script.keys_left(), 1u) << "no dialog";
    EXPECT_NE(read_file("exp1.vrf"), previous_bytes);
    EXPECT_EQ(directory_names(), std::set<std::string>{"exp1.vrf"});
}

TEST_F(WriteFaultTest, WritingTheDefaultsFailingAtAnyStep) {
    const std::string before = read_file(VORN_FIXTURES "/defaults/builtin.vrn");
    ScriptedConsole script;
    const int steps = fail_each_write_step(
        [&] {
            write_file("defaults.vrn", before);
            ds.background_color = 1;
            script = ScriptedConsole();
            script.type("23").enter().enter();  // the colour branch, colour 3
            con_attach(&script);
            EXPECT_FALSE(run(change_defaults).exited);
        },
        [&](const FailedStep& step) {
            if (step.after_rename()) {
                // Saved: "Done" takes one ENTER, the note the other.
                EXPECT_EQ(script.keys_left(), 0u) << step.call;
                EXPECT_EQ(ds.background_color, 3);
                EXPECT_NE(read_file("defaults.vrn").find("#3    "), std::string::npos);
                return;
            }
            EXPECT_EQ(script.keys_left(), 1u)
                << "the failure dialog takes one ENTER, " << step.call;
            EXPECT_EQ(read_file("defaults.vrn"), before) << step.call;
            EXPECT_EQ(ds.background_color, 1) << step.call;
            EXPECT_EQ(directory_names(), (std::set<std::string>{"defaults.vrn", "exp1.vrf"}))
                << step.call;
            EXPECT_EQ(ds.saved_yes, 0) << step.call;
        });
    EXPECT_GT(steps, 0);
    EXPECT_EQ(ds.background_color, 3);
    EXPECT_NE(read_file("defaults.vrn").find("#3    "), std::string::npos);
}

TEST_F(WriteFaultTest, WritingAProtocolFailingAtAnyStep) {
    const std::string before = crlf("an older protocol\n");
    clear_sample_list();  // nothing to keep, so no question about saving first
    ScriptedConsole script;
    const int steps = fail_each_write_step(
        [&] {
            write_file("TEST.VRP", before);
            script = ScriptedConsole();
            // File name, overwrite, cell line, no target, two names, basal level 1.
            script.type("test\ry").type("HeLa\r\r").type("ctrl\rTPA\r\r").type("1\r").enter();
            con_attach(&script);
            EXPECT_FALSE(run(add_protocol).exited);
        },
        [&](const FailedStep& step) {
            EXPECT_EQ(script.keys_left(), 0u) << step.call;
            EXPECT_EQ(directory_names(), (std::set<std::string>{"TEST.VRP", "exp1.vrf"}))
                << step.call;
            EXPECT_EQ(ds.saved_yes, 0) << step.call;
            if (step.after_rename()) {
                EXPECT_NE(read_file("TEST.VRP").find("ctrl\r\nTPA\r\nENDHERE\r\n"),
                          std::string::npos);
                EXPECT_EQ(screen_text(22, 13, 38), "the change may not survive a power cut");
                return;
            }
            EXPECT_EQ(read_file("TEST.VRP"), before) << step.call;
            EXPECT_EQ(screen_text(22, 11, 37), "Error has occured while attempting to")
                << step.call;
            EXPECT_EQ(screen_text(33, 12, 15), "create TEST.VRP") << step.call;
        });
    EXPECT_GT(steps, 0);
    EXPECT_NE(read_file("TEST.VRP").find("ctrl\r\nTPA\r\nENDHERE\r\n"), std::string::npos);
}

}  // namespace
