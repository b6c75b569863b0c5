// Faults while writing: whichever write of a file fails, or its close, the file that was
// there before stays byte for byte, nothing half-written is left under any name, and the
// data set stays unsaved.
#include <filesystem>
#include <set>
#include <string>

#include "entry/entry.h"
#include "files/results_files.h"
#include "platform/files.h"
#include "settings/settings.h"
#include "shell/dataset.h"
#include "shell/text.h"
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
        copy_field(ds.filename_out, "exp1.vrf");
        ds.saved_yes = 0;
        write_file("exp1.vrf", previous_bytes);
    }
    void TearDown() override {
        file_fail_write_number(0);
        VornTest::TearDown();
    }
    const std::string previous_bytes = crlf("an older results file\n");
};

TEST_F(WriteFaultTest, SavingAResultsFileFailingAtAnyWriteOrTheClose) {
    // A save makes 7 writes before the samples, 2 per sample and 1 for the end line.
    const int writes = 8 + 2 * 3;
    for (int n = 1; n <= writes + 1; ++n) {
        const bool close_fails = n == writes + 1;
        if (close_fails) {
            file_fail_next_close();
        } else {
            file_fail_write_number(n);
        }
        ScriptedConsole script;
        script.enter();
        con_attach(&script);
        const RunResult result = run(send_to_file);
        EXPECT_FALSE(result.exited) << n;
        EXPECT_EQ(script.keys_left(), 0u) << "the failure dialog waits for ENTER, write " << n;
        EXPECT_EQ(read_file("exp1.vrf"), previous_bytes) << "write " << n;
        EXPECT_EQ(directory_names(), std::set<std::string>{"exp1.vrf"}) << "write " << n;
        EXPECT_EQ(ds.saved_yes, 0) << "write " << n;
        EXPECT_STREQ(ds.filename_out, "exp1.vrf") << "write " << n;
        EXPECT_EQ(ds.init_counts[3], 300.0) << "write " << n;
    }
    // With no fault the same save goes through.
    file_fail_write_number(0);
    ScriptedConsole script;
    con_attach(&script);
    run(send_to_file);
    EXPECT_EQ(ds.saved_yes, 1);
    EXPECT_NE(read_file("exp1.vrf"), previous_bytes);
    EXPECT_EQ(directory_names(), std::set<std::string>{"exp1.vrf"});
}

TEST_F(WriteFaultTest, WritingTheDefaultsFailingAtAnyWriteOrTheClose) {
    write_file("defaults.vrn", read_file(VORN_FIXTURES "/defaults/builtin.vrn"));
    const std::string before = read_file("defaults.vrn");
    const int writes = 10;
    for (int n = 1; n <= writes + 1; ++n) {
        if (n == writes + 1) {
            file_fail_next_close();
        } else {
            file_fail_write_number(n);
        }
        ScriptedConsole script;
        script.type("23").enter().enter();  // the colour branch, colour 3
        con_attach(&script);
        const RunResult result = run(change_defaults);
        EXPECT_FALSE(result.exited) << "write " << n;
        EXPECT_EQ(script.keys_left(), 1u) << "the failure dialog takes one ENTER, write " << n;
        EXPECT_EQ(read_file("defaults.vrn"), before) << "write " << n;
        EXPECT_EQ(ds.background_color, 1) << "write " << n;
        EXPECT_EQ(directory_names(), (std::set<std::string>{"defaults.vrn", "exp1.vrf"}))
            << "write " << n;
        EXPECT_EQ(ds.saved_yes, 0) << "write " << n;
    }
}

TEST_F(WriteFaultTest, WritingAProtocolFailingAtAnyWriteOrTheClose) {
    const std::string before = crlf("an older protocol\n");
    // 6 writes before the names, one per name, one for the end line.
    const int writes = 6 + 2 + 1;
    clear_sample_list();  // nothing to keep, so no question about saving first
    for (int n = 1; n <= writes + 1; ++n) {
        write_file("TEST.VRP", before);
        if (n == writes + 1) {
            file_fail_next_close();
        } else {
            file_fail_write_number(n);
        }
        ScriptedConsole script;
        // File name, overwrite, cell line, no target, two names, basal level 1.
        script.type("test\ry").type("HeLa\r\r").type("ctrl\rTPA\r\r").type("1\r").enter();
        con_attach(&script);
        const RunResult result = run(add_protocol);
        EXPECT_FALSE(result.exited) << "write " << n;
        EXPECT_EQ(script.keys_left(), 0u) << "write " << n;
        EXPECT_EQ(read_file("TEST.VRP"), before) << "write " << n;
        EXPECT_EQ(directory_names(), (std::set<std::string>{"TEST.VRP", "exp1.vrf"}))
            << "write " << n;
        EXPECT_EQ(ds.saved_yes, 0) << "write " << n;
        EXPECT_EQ(screen_text(22, 11, 37), "Error has occured while attempting to") << n;
        EXPECT_EQ(screen_text(33, 12, 15), "create TEST.VRP") << n;
    }
}

}  // namespace
