// vorn import: the three layouts counters export, each made into a results file and loaded
// back through the full-screen program's loader; and how the command refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "command_runner.h"
#include "core/protocol_format.h"
#include "files/results_files.h"
#include "shell/dataset.h"

namespace {

// Runs vorn import on counter exports from the fixtures and reads the result back with load_file,
// so that the global ds shows what the full-screen program makes of the file. run_vorn gives the
// exit status and both outputs; load_in_full_screen_program then fills ds, and expect_samples
// compares it. The refusals check the status, the message and that no results file is left behind.
// The statuses are those of sysexits.h: 64 for wrong usage, 65 for bad data, 66 for an input that
// cannot be opened and 73 for an output that cannot be created.
const std::string kExports = std::string(VORN_FIXTURES) + "/import/";

class ImportCommandTest : public VornTest {
  protected:
    // Loads the only results file of the directory as key 1 of the load menu does.
    void load_in_full_screen_program() {
        // Marks the current data set as saved, so that loading does not stop at the question about
        // unsaved results. A test that loads several times has the previous samples in ds.
        ds.saved_yes = 1;
        // The key is queued before the program runs and picks the file the chooser offers, so the
        // directory may hold just one results file.
        console.enter();
        const RunResult result = run(load_file);
        // A fatal failure in a helper returns from the helper alone; the test goes on with
        // whatever ds holds.
        ASSERT_FALSE(result.waiting);
        ASSERT_FALSE(result.exited);
    }

    void expect_samples(const std::vector<std::pair<std::string, double>>& samples) {
        // Checked first, and fatal, so that the loop does not compare entries beyond the loaded
        // samples.
        ASSERT_EQ(sample_count(), static_cast<int>(samples.size()));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The arrays in ds count from 1, the expected list from 0.
            EXPECT_STREQ(ds.sample_name[i + 1], samples[i].first.c_str()) << i + 1;
            // Compares exactly, so the counts used in these tests must survive being written as
            // decimal text: 24.25 does, a third would not.
            EXPECT_EQ(ds.init_counts[i + 1], samples[i].second) << i + 1;
        }
    }
};

TEST_F(ImportCommandTest, TubeCounterWithSemicolonsAndDecimalCommas) {
    const CommandRun run =
        run_vorn({"import", "--blank", "40", "--basal", "1", "--cell-line", "HeLa", "--target",
                  "CMV-CAT", "-o", "TUBE.VRF", kExports + "tube_counter.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vorn: " + kExports + "tube_counter.csv:9: no counts; the row is skipped\n");
    // The worked example of the calculation, named by the counter's positions.
    vorn::Assay expected = worked_example_assay();
    // The names go from 3 to 5: samples keep the counter's positions and are not numbered anew
    // after the skipped row.
    expected.samples = {{"1", 200}, {"2", 680}, {"3", 24}, {"5", 120}};
    // Compares whole files byte for byte. The name is passed as well because a results file begins
    // with its own name.
    EXPECT_EQ(read_file("TUBE.VRF"), vorn::write_results_file(expected, "TUBE.VRF"));
    load_in_full_screen_program();
    EXPECT_STREQ(ds.filename_out, "TUBE.VRF");
    EXPECT_STREQ(ds.cell_line, "HeLa");
    EXPECT_STREQ(ds.cat_target, "CMV-CAT");
    EXPECT_EQ(ds.blank_counts, 40.0);
    EXPECT_EQ(ds.basal_level, 1);
    expect_samples({{"1", 200}, {"2", 680}, {"3", 24}, {"5", 120}});
}

TEST_F(ImportCommandTest, MicroplateListWithBlankRowsAndBasalByName) {
    const CommandRun run = run_vorn({"import", "--blank-sample", "Blank", "--basal", "ctrl", "-o",
                                     "plate.vrf", kExports + "microplate.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "vorn: " + kExports + "microplate.txt:12: no counts; the row is skipped\n");
    load_in_full_screen_program();
    // What a results file holds when neither an option nor a protocol gives the cell line; the
    // target is treated alike.
    EXPECT_STREQ(ds.cell_line, "?????");
    EXPECT_STREQ(ds.cat_target, "?????");
    EXPECT_EQ(ds.blank_counts, 40.0);  // the mean of 41.5 and 38.5
    // Two samples are called ctrl; a basal level given by name is the first of them. The blank
    // rows went into the mean and take no number in the list.
    EXPECT_EQ(ds.basal_level, 1);
    expect_samples({{"ctrl", 200}, {"ctrl", 240}, {"TPA", 680}, {"TPA", 840}});
}

TEST_F(ImportCommandTest, SpreadsheetSheetWithQuotedNamesAndLettersBeyondAscii) {
    const CommandRun run = run_vorn(
        {"import", "--blank", "40", "--basal", "SEPT2", "-o", "sheet.vrf", kExports + "sheet.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    load_in_full_screen_program();
    EXPECT_EQ(ds.basal_level, 1);
    // Names as the screen's code page holds them: o umlaut 0x94, sharp s 0xE1.
    expect_samples({{"SEPT2", 200}, {"1-2", 680}, {"ctrl, \"old\"", 24}, {"R\x94\xE1ler", 120}});
    // The report turns the code page's letters back into UTF-8. The numbers of the row are 120 *
    // 1.25 = 150, 150 - 50 = 100 and 100 / 200 = 0.5.
    const CommandRun report = run_vorn({"report", "--format", "csv", "sheet.vrf"});
    EXPECT_NE(report.out.find(",4,\"R\u00F6\u00DFler\",120,150,100,0.5,0\n"), std::string::npos)
        << report.out;
}

TEST_F(ImportCommandTest, ProtocolNamesTheRows) {
    vorn::Protocol protocol;
    protocol.cell_line = "COS-7";
    protocol.target = "pCAT3";
    protocol.basal_level = 1;
    // Names go to the rows that have counts: the fourth, "half", lands on the 120 of position 5,
    // so a skipped row uses up no name.
    protocol.names = {"basal", "induced", "low", "half"};
    write_file("CAT.VRP", vorn::write_protocol_file(protocol, "CAT.VRP"));
    // No --basal is given; the level comes from the protocol.
    const CommandRun run = run_vorn({"import", "--protocol", "CAT.VRP", "--blank", "40", "-o",
                                     "p.vrf", kExports + "tube_counter.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    load_in_full_screen_program();
    EXPECT_STREQ(ds.cell_line, "COS-7");
    EXPECT_EQ(ds.basal_level, 1);
    expect_samples({{"basal", 200}, {"induced", 680}, {"low", 24}, {"half", 120}});
}

TEST_F(ImportCommandTest, ExistingFileIsReplacedOnlyWithForce) {
    write_file("old.vrf", "precious\r\n");
    const std::vector<std::string> arguments = {
        "import", "--blank", "40", "--basal", "1", "-o", "old.vrf", kExports + "sheet.csv"};
    CommandRun run = run_vorn(arguments);
    EXPECT_EQ(run.status, 73);
    EXPECT_EQ(run.err, "vorn: old.vrf: already exists (--force replaces it)\n");
    EXPECT_EQ(read_file("old.vrf"), "precious\r\n");
    std::vector<std::string> forced = arguments;
    // Goes in right after the command's name, so the two runs differ in this option alone.
    forced.insert(forced.begin() + 1, "--force");
    run = run_vorn(forced);
    EXPECT_EQ(run.status, 0) << run.err;
    // The first nine bytes are the seven of the file's name and its line end.
    EXPECT_EQ(read_file("old.vrf").substr(0, 9), "old.vrf\r\n");
    // The set holds one name, so replacing the file leaves no temporary or backup copy behind.
    EXPECT_EQ(directory_names(), std::set<std::string>{"old.vrf"});
}

TEST_F(ImportCommandTest, NameLongerThanTheChooserListsIsWrittenWithAWarning) {
    // The name has 17 characters, more than the 12 of an 8.3 name with its dot. It is still
    // written and the status stays 0, because the file itself is good.
    const CommandRun run = run_vorn({"import", "--blank", "40", "--basal", "1", "-o",
                                     "experiment-14.VRF", kExports + "sheet.csv"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "vorn: warning: experiment-14.VRF has more than 12 characters: the full-screen file "
              "chooser will not list it\n");
    EXPECT_EQ(read_file("experiment-14.VRF").substr(0, 19), "experiment-14.VRF\r\n");
}

TEST_F(ImportCommandTest, RefusalsAndTheirExitStatus) {
    write_file("bad.csv", "Sample,CPM\na,12a\n");
    write_file("BAD.VRP", "not a protocol\r\n");
    const std::string sheet = kExports + "sheet.csv";
    // The message need only occur somewhere in the error output, so a case can give one telling
    // word where the rest is usage text. Cases with status 64 fail on the arguments themselves;
    // for 65 and 66 a file has to be read or opened first.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{"import", "--blank", "40", "--basal", "1", "-o", "out.txt", sheet},
         64,
         "vorn: -o out.txt: a results file's name ends in .vrf\n"},
        {{"import", "--basal", "1", "-o", "out.vrf", sheet},
         64,
         "vorn: the blank is needed: --blank CPM or --blank-sample NAME\n"},
        {{"import", "--blank", "40", "--blank-sample", "b", "--basal", "1", "-o", "o.vrf", sheet},
         64,
         "excludes"},
        {{"import", "--blank", "-3", "--basal", "1", "-o", "out.vrf", sheet},
         64,
         "vorn: --blank: the counts must be from 0 to 60000\n"},
        {{"import", "--blank", "40", "-o", "out.vrf", sheet},
         64,
         "vorn: the basal level is needed: --basal N|NAME, or a --protocol\n"},
        {{"import", "--blank", "40", "--basal", "1", sheet}, 64, "--output is required"},
        {{"import", "--blank", "40", "--basal", "1", "--delimiter", "pipe", "-o", "o.vrf", sheet},
         64,
         "--delimiter"},
        {{"import", "--blank", "40", "--basal", "1", "-o", "out.vrf", "bad.csv"},
         65,
         "vorn: bad.csv:2: the counts \"12a\" are not a number\n"},
        {{"import", "--protocol", "BAD.VRP", "--blank", "40", "-o", "out.vrf", sheet},
         65,
         "vorn: BAD.VRP:"},
        {{"import", "--blank", "40", "--basal", "1", "-o", "out.vrf", "none.csv"},
         66,
         "vorn: none.csv: cannot be opened\n"},
        {{"import", "--blank", "40", "--basal", "1", "-o", "no/dir/out.vrf", sheet},
         73,
         "vorn: no/dir/out.vrf: cannot be created\n"},
    };
    for (const auto& c : cases) {
        const CommandRun run = run_vorn(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // Just the two input files made above are left: no refusal created an output, not even an
    // empty one.
    EXPECT_EQ(directory_names(), (std::set<std::string>{"bad.csv", "BAD.VRP"}));
}

TEST_F(ImportCommandTest, ExportFromStandardInput) {
    // A lone - stands for standard input. The blank of 0 is accepted, being the lower end of the
    // allowed range.
    const CommandRun run = run_vorn({"import", "--blank", "0", "--basal", "1", "-o", "in.vrf", "-"},
                                    "Sample\tCPM\nx\t5\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // A sample is two lines, its name and its counts with six decimals, and ENDHERE closes the
    // list. Lines end in CR LF although the input had LF.
    EXPECT_NE(read_file("in.vrf").find("\r\nx\r\n5.000000\r\nENDHERE\r\n"), std::string::npos);
}

// Every layout and quirk of the fixtures, imported and loaded back in the full-screen
// program with the counts the export holds.
TEST_F(ImportCommandTest, EveryLayoutLoadsBackWithTheExportsCounts) {
    // The last argument is the export's name; the loop adds the rest of the command. For
    // plate96.txt the same wells come out in three ways. Without a map they are named by position,
    // and A1 and A2 are samples of 41.5 and 38.5. With a map that calls them Blank they become the
    // blank, (41.5 + 38.5) / 2 = 40. With --order columns, B1 and B2 come before A3 and A4, so TPA
    // stands ahead of ctrl. In plate384.txt, B1 likewise comes before A2.
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::pair<std::string, double>> samples;
        double blank;
        std::string notes;  // after "vorn: " and the file's name
    } cases[] = {
        {{"--blank", "40", "--basal", "1", "units_thousands.csv"},
         {{"ctrl", 1200.5}, {"TPA", 12680}, {"low", 24.25}},
         40,
         ""},
        {{"--blank", "40", "--basal", "1", "comma_thousands.txt"},
         {{"ctrl", 1200.5}, {"TPA", 12680}, {"low", 2400.25}, {"half", 120.75}},
         40,
         ""},
        {{"--blank", "40", "--basal", "vehicle", "fixed_width.txt"},
         {{"vehicle", 200}, {"dex 1nM", 680.5}, {"dex 10 nM", 24}, {"TPA + dex", 120}},
         40,
         ""},
        {{"--blank", "40", "--basal", "1", "plate96.txt"},
         {{"A1", 41.5},
          {"A2", 38.5},
          {"A3", 200},
          {"A4", 240},
          {"B1", 680},
          {"B2", 840},
          {"H12", 120}},
         40,
         ""},
        {{"--blank-sample", "Blank", "--basal", "ctrl", "--plate-map", kExports + "plate96_map.txt",
          "plate96.txt"},
         {{"ctrl", 200}, {"ctrl", 240}, {"TPA", 680}, {"TPA", 840}},
         40,
         ":4: wells the plate map leaves empty are skipped: H12\n"},
        {{"--blank-sample", "Blank", "--basal", "ctrl", "--plate-map",
          kExports + "plate96_wells.csv", "--order", "columns", "plate96.txt"},
         {{"TPA", 680}, {"TPA", 840}, {"ctrl", 200}, {"ctrl", 240}, {"half", 120}},
         40,
         ""},
        {{"--blank", "40", "--basal", "1", "--order", "columns", "plate384.txt"},
         {{"A1", 200}, {"B1", 240}, {"A2", 680}, {"P24", 24}},
         40,
         ""},
        {{"--blank", "40", "--basal", "ctrl", "blocks.txt"},
         {{"ctrl", 200}, {"TPA", 680.5}, {"low", 24}},
         40,
         ""},
        {{"--blank", "40", "--basal", "1", "unicode_text.txt"},
         {{"ctrl", 200.5}, {"M\x81ller", 680}, {"TPA", 24}},
         40,
         ""},
        {{"--blank", "40", "--basal", "1", "utf16_no_mark.txt"},
         {{"ctrl", 200}, {"TPA", 680}},
         40,
         ""},
        {{"--blank", "40", "--basal", "1", "summary_rows.csv"},
         {{"ctrl", 200}, {"ctrl", 240}, {"TPA", 680}, {"TPA", 840}},
         40,
         ":6: \"Mean:\" sums up the samples above it: the table ends here\n"},
        {{"--blank-sample", "Blank", "--basal", "vehicle", "--rename", "dexamethasone 1nM=dex 1nM",
          "--rename", "dexamethasone 10nM=dex 10nM", "--rename", "dexamethasone 100nM=dex 100nM",
          "long_names.csv"},
         {{"vehicle", 200},
          {"vehicle", 220},
          {"dex 1nM", 300},
          {"dex 1nM", 320},
          {"dex 10nM", 600},
          {"dex 10nM", 640},
          {"dex 100nM", 900},
          {"dex 100nM", 940}},
         40,
         ""},
        {{"--blank", "0", "--basal", "1", "--cpm-column", "Background CPM", "net_counts.csv"},
         {{"Blank", 41.5}, {"ctrl", 40}, {"TPA", 40}},
         0,
         ""},
    };
    for (const auto& c : cases) {
        const std::string& file = c.arguments.back();
        // Names the export in any failure below, including those inside the helper functions.
        SCOPED_TRACE(file);
        // The same output name is used in each round, so --force is needed from the second on, and
        // the chooser still finds a single results file.
        std::vector<std::string> arguments = {"import", "--force", "-o", "LOADED.VRF"};
        // Leaves out the last argument, which is added with the path of the fixtures in front.
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end() - 1);
        arguments.push_back(kExports + file);
        const CommandRun run = run_vorn(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // Without expected notes the error output has to be empty, so a notice that nobody
        // expected fails the case too.
        EXPECT_EQ(run.err, c.notes.empty() ? "" : "vorn: " + kExports + file + c.notes);
        load_in_full_screen_program();
        EXPECT_EQ(ds.blank_counts, c.blank);
        expect_samples(c.samples);
    }
}

// Names that a results file would cut to one name are refused, never made replicates.
TEST_F(ImportCommandTest, NamesThatACutWouldMergeAreRefused) {
    // The first 15 characters of "dexamethasone 1nM" and "dexamethasone 10nM" are both
    // "dexamethasone 1": 13 letters, the blank and the 1. Cut like that, two doses would count as
    // repeats of one sample.
    const CommandRun run = run_vorn({"import", "--blank-sample", "Blank", "--basal", "vehicle",
                                     "-o", "dex.vrf", kExports + "long_names.csv"});
    EXPECT_EQ(run.status, 65);
    EXPECT_EQ(run.err, "vorn: " + kExports +
                           "long_names.csv:7: \"dexamethasone 10nM\" and \"dexamethasone 1nM\" "
                           "(line 5) would both be \"dexamethasone 1\" in the results file, whose "
                           "names hold 15 characters: --rename 'dexamethasone 10nM=NEW' gives one "
                           "a name of its own\n");
    // The refusal comes before anything is written.
    EXPECT_EQ(directory_names(), std::set<std::string>{});
}

TEST_F(ImportCommandTest, SummaryRowsAreNoSamples) {
    const CommandRun run = run_vorn({"import", "--blank", "40", "--basal", "1", "-o", "SUM.VRF",
                                     kExports + "summary_rows.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    load_in_full_screen_program();
    EXPECT_EQ(sample_count(), 4);  // no "Mean:", "SD" or "Total" sample
}

TEST_F(ImportCommandTest, NumberedCountsColumnOnAPlateGridReadsTheGrid) {
    // A grid has no counts column to choose, so the option is noted and passed over instead of
    // being an error.
    const CommandRun run = run_vorn({"import", "--blank", "40", "--basal", "1", "--cpm-column", "2",
                                     "-o", "GRID.VRF", kExports + "plate96.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "vorn: " + kExports +
                           "plate96.txt:4: --cpm-column 2 numbers a column of a row table: the "
                           "plate grid's wells are read\n");
    load_in_full_screen_program();
    // Every well with counts, none of the S1...S8 of the grid's column 2.
    ASSERT_EQ(sample_count(), 7);
    EXPECT_STREQ(ds.sample_name[1], "A1");
    EXPECT_STREQ(ds.sample_name[7], "H12");
    EXPECT_EQ(ds.init_counts[7], 120.0);
}

TEST_F(ImportCommandTest, RefusalsSayWhatToDo) {
    // The messages begin after the fixtures' path or at "vorn:", depending on whether the file
    // named in them is an export. The first case shows the way out of a blank of -2.5: such net
    // counts are imported with --blank 0, as the last layout case above does.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{"--blank-sample", "Blank", "--basal", "1", "net_counts.csv"},
         65,
         "net_counts.csv:2: the blank's counts -2.5 are not above 0: the counter seems to have "
         "subtracted the background itself; such net counts import with --blank 0"},
        {{"--blank", "40", "--basal", "1", "--rename", "dex", "long_names.csv"},
         64,
         "vorn: --rename dex: give the old name and the new one, as in --rename "
         "'dexamethasone 100nM=dex 100nM'\n"},
        {{"--blank", "40", "--basal", "1", "--layout", "grid", "sheet.csv"},
         65,
         "sheet.csv:5: no plate grid: VORN looks for a row of column numbers (1 2 3 ...) "
         "followed by a row headed A; --layout rows, blocks or fixed reads another layout\n"},
        {{"--blank", "40", "--basal", "1", "--plate-map", "none.csv", "plate96.txt"},
         66,
         "vorn: none.csv: cannot be opened\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"import", "-o", "out.vrf"};
        // As in the layout test, the last argument is the export and gets its path separately; the
        // file given to --plate-map stays as written and is looked for in the test's directory.
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end() - 1);
        arguments.push_back(kExports + c.arguments.back());
        const CommandRun run = run_vorn(arguments);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(directory_names(), std::set<std::string>{});
}

}  // namespace

namespace {

// DISABLED: the export reader ends the table at a row broken by a line break inside it (a
// name on one line, its counts on the next, by LF or a bare CR), and every row after it is
// dropped without a word: "TPA" has no counts, so the table stops there, FSK is lost and
// the import ends 0 with a results file of ctrl alone. A row that cannot be read before
// rows that can should be refused at its line (65, nothing written), or at least noted.
TEST_F(ImportCommandTest, ARowBrokenByALineBreakLosesNoRowsAfterIt) {
    for (const std::string line_break : {"\n", "\r"}) {
        write_file("broken.csv",
                   "Name,CPM\nBlank,40\nctrl,100\nTPA" + line_break + ",200\nFSK,300\n");
        const CommandRun run = run_vorn({"import", "--blank-sample", "Blank", "--basal", "1",
                                         "--force", "-o", "broken.vrf", "broken.csv"});
        EXPECT_EQ(run.status, 65) << run.err;
        EXPECT_NE(run.err.find("broken.csv:4:"), std::string::npos) << run.err;
        EXPECT_NE(access("broken.vrf", F_OK), 0);
        // Removed so that the next round's look at the directory tells about its own run alone.
        std::remove("broken.vrf");
    }
}

}  // namespace
