// vorn report: the worked example of the calculation as text, csv and json, the volumes it
// calculates with, and how it ends when an input or output fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "command_runner.h"
#include "core/cp437.h"
#include "core/defaults_format.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "support/failing_file_system.h"

namespace {

// Starts every CSV report these tests check. WorkedExampleAsCsv compares the whole output with it,
// so adding, renaming or moving a column means changing this text and that test's rows together.
const std::string kCsvHeader =
    "file,cell_line,target,added_ul,removed_ul,factor,blank_cpm,entry,name,initial_cpm,"
    "toluene_corrected,blank_corrected,fold,basal\n";

// Gives each test a results file, ASSAY1.VRF, holding the worked example. NoDefaultsFileIsWritten
// and FailedWriteLeavesTheOldFileAndNoOther compare the full list of file names, so another file
// written here would break both.
class ReportCommandTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        write_results("ASSAY1.VRF", worked_example_assay());
    }
};

// The factor is 500 / 400 = 1.25, which turns the blank of 40 into 50. Entry 2 therefore goes 680
// * 1.25 = 850, 850 - 50 = 800, and its fold is 800 / 200 = 4 against the basal entry 1.
TEST_F(ReportCommandTest, WorkedExampleAsCsv) {
    const CommandRun run = run_vorn({"report", "--format", "csv", "ASSAY1.VRF"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The file's own values are repeated at the start of each sample's row, so a row can be read
    // without the others.
    const std::string prefix = "\"ASSAY1.VRF\",\"HeLa\",\"CMV-CAT\",500,400,1.25,40,";
    // Entry 3 falls below the blank: 24 * 1.25 = 30, less 50, would be -20. It is reported as 0,
    // and so is its fold. The last column is 1 for the basal entry and 0 for the others.
    EXPECT_EQ(run.out, kCsvHeader + prefix + "1,\"basal\",200,250,200,1,1\n" + prefix +
                           "2,\"induced\",680,850,800,4,0\n" + prefix + "3,\"low\",24,30,0,0,0\n" +
                           prefix + "4,\"half\",120,150,100,0.5,0\n");
}

TEST_F(ReportCommandTest, WorkedExampleAsJson) {
    const CommandRun run = run_vorn({"report", "--format", "json", "ASSAY1.VRF"});
    // A failed run prints nothing to standard output, and parsing an empty text throws, so the
    // test has to stop here with the error message instead.
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json files = nlohmann::json::parse(run.out);
    ASSERT_EQ(files.size(), 1u);
    const nlohmann::json& file = files[0];
    EXPECT_EQ(file["file"], "ASSAY1.VRF");
    EXPECT_EQ(file["cell_line"], "HeLa");
    EXPECT_EQ(file["target"], "CMV-CAT");
    EXPECT_EQ(file["added_ul"], 500);
    EXPECT_EQ(file["removed_ul"], 400);
    EXPECT_EQ(file["factor"], 1.25);
    EXPECT_EQ(file["blank_cpm"], 40);
    EXPECT_EQ(file["basal_entry"], 1);
    // One row per sample: initial cpm, toluene corrected, blank corrected, fold. The fractions
    // used, 1.25 and 0.5, are exact in binary, so the doubles can be compared with EXPECT_EQ.
    const double expected[4][4] = {
        {200, 250, 200, 1}, {680, 850, 800, 4}, {24, 30, 0, 0}, {120, 150, 100, 0.5}};
    const char* names[] = {"basal", "induced", "low", "half"};
    ASSERT_EQ(file["samples"].size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const nlohmann::json& sample = file["samples"][static_cast<std::size_t>(i)];
        EXPECT_EQ(sample["entry"], i + 1);
        EXPECT_EQ(sample["name"], names[i]);
        EXPECT_EQ(sample["initial_cpm"], expected[i][0]);
        EXPECT_EQ(sample["toluene_corrected"], expected[i][1]);
        EXPECT_EQ(sample["blank_corrected"], expected[i][2]);
        EXPECT_EQ(sample["fold"], expected[i][3]);
    }
    // Whole numbers are written as such, never with an exponent or a trailing ".0".
    EXPECT_NE(run.out.find("\"fold\": 0.5}"), std::string::npos) << run.out;
    // Looked for in the raw text because 680 and 680.0 compare equal once parsed.
    EXPECT_NE(run.out.find("\"initial_cpm\": 680,"), std::string::npos) << run.out;
}

// The text is the printed report itself: the printer's bytes with LF for CR LF, the frame
// as UTF-8 and no form feed, then a line under the table with the volumes.
TEST_F(ReportCommandTest, TextIsThePrintedReportAsUtf8) {
    std::string printed = read_file(std::string(VORN_FIXTURES) + "/report/worked_example.prn");
    // The form feed has to be the very last byte, since only that one is taken off before the
    // comparison.
    ASSERT_EQ(printed.back(), '\x0C');
    printed.pop_back();
    std::string text;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        // A CR is dropped only in front of an LF; one standing alone would go on to the conversion
        // and show up as a difference.
        if (printed[i] == '\r' && i + 1 < printed.size() && printed[i + 1] == '\n') {
            continue;
        }
        // LF goes round the conversion and stays a line end. The other bytes are converted one at
        // a time, and a frame byte grows to three bytes in UTF-8.
        text += printed[i] == '\n' ? "\n" : cp437_to_utf8(std::string(1, printed[i]));
    }
    // Without --format the report comes out as text.
    const CommandRun run = run_vorn({"report", "ASSAY1.VRF"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The printed report stops at the last frame character with no line end of its own, so the
    // first \n here closes the frame and does not make an empty line.
    EXPECT_EQ(run.out, text +
                           "\n       Correction factor from toluene 500 \u00B5l added, 400 \u00B5l "
                           "removed (built-in)\n");
    // Compared with a literal corner of the frame, which does not depend on cp437_to_utf8 as the
    // expected text above does.
    EXPECT_NE(run.out.find(" \u2554\u2550\u2550"), std::string::npos);
}

// Each file's report names the volumes under its table, and where they came from.
TEST_F(ReportCommandTest, TextNamesTheVolumesUnderEachTable) {
    write_results("ASSAY2.VRF", worked_example_assay());
    vorn::Settings settings;
    settings.added = 600;
    settings.removed = 300;
    write_file("defaults.vrn", vorn::write_defaults_file(settings));
    // Begins with the last character of the table's frame, which ties the line to its place
    // directly under a table.
    const std::string from_defaults =
        "\u2550\n       Correction factor from toluene 600 \u00B5l added, 300 \u00B5l removed "
        "(defaults.vrn)\n";
    const CommandRun run = run_vorn({"report", "ASSAY1.VRF", "ASSAY2.VRF"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t first = run.out.find(from_defaults);
    ASSERT_NE(first, std::string::npos) << run.out;
    // The first volumes line must come before the second file is named, and the last one must end
    // the output. Together they show one line under each table, not a single one for the run.
    EXPECT_LT(first, run.out.find("ASSAY2.VRF"));
    EXPECT_EQ(run.out.rfind(from_defaults), run.out.size() - from_defaults.size()) << run.out;
    EXPECT_NE(run.out.find("Correction factor is 2.00"), std::string::npos) << run.out;
    // defaults.vrn is still there with 600 and 300, so this also shows that the options win over
    // it.
    const CommandRun given =
        run_vorn({"report", "--added", "1000", "--removed", "999", "ASSAY1.VRF"});
    EXPECT_NE(
        given.out.find("toluene 1000 \u00B5l added, 999 \u00B5l removed (--added/--removed)\n"),
        std::string::npos)
        << given.out;
}

TEST_F(ReportCommandTest, TextFieldsAreQuotedAsRfc4180) {
    vorn::Assay assay = worked_example_assay();
    // Names with neither comma nor quote are still quoted, and a quote inside a name is doubled.
    // In \x84gypten the escape ends at g, which is no hex digit; a letter from a to f there would
    // be taken into the number.
    assay.samples = {{"SEPT2", 100.0}, {"1-2", 200.0}, {"a \"b\", c", 300.0}, {"\x84gypten", 1.0}};
    write_results("names.vrf", assay);
    const CommandRun run = run_vorn({"report", "--format", "csv", "names.vrf"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(",1,\"SEPT2\",100,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(",2,\"1-2\",200,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(",3,\"a \"\"b\"\", c\",300,"), std::string::npos) << run.out;
    // Names are kept as code page 437 bytes in the file and come out as UTF-8.
    EXPECT_NE(run.out.find(",4,\"\u00E4gypten\",1,"), std::string::npos) << run.out;
}

TEST_F(ReportCommandTest, SeveralFilesAndStandardInputInOrder) {
    vorn::Assay other = worked_example_assay();
    other.cell_line = "COS-7";
    write_results("other.vrf", other);
    const std::string piped = read_file("ASSAY1.VRF");
    // The second argument is what the command reads as standard input. The file name "-" asks for
    // it, and "-" is also what the file column then shows.
    const CommandRun run = run_vorn({"report", "--format", "csv", "other.vrf", "-"}, piped);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find(kCsvHeader), 0u);
    const std::size_t cos = run.out.find("\"other.vrf\",\"COS-7\"");
    const std::size_t piped_rows = run.out.find("\"-\",\"HeLa\"");
    EXPECT_NE(cos, std::string::npos);
    EXPECT_NE(piped_rows, std::string::npos);
    EXPECT_LT(cos, piped_rows);
    const nlohmann::json json = nlohmann::json::parse(
        run_vorn({"report", "--format", "json", "other.vrf", "ASSAY1.VRF"}).out);
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[1]["file"], "ASSAY1.VRF");
}

// ---- The volumes -------------------------------------------------------------------------

TEST_F(ReportCommandTest, VolumesFromTheOptionsThenDefaultsFileThenBuiltIn) {
    // Runs the report with the extra options and returns added, removed and factor as one string.
    // std::to_string gives six decimals, so 1000 / 999 reads 1.001001. The status is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    const auto factor_and_volumes = [](const std::vector<std::string>& extra) {
        std::vector<std::string> arguments = {"report", "--format", "json"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back("ASSAY1.VRF");
        const CommandRun run = run_vorn(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        const nlohmann::json json = nlohmann::json::parse(run.out);
        return std::to_string(json[0]["added_ul"].get<double>()) + " " +
               std::to_string(json[0]["removed_ul"].get<double>()) + " " +
               std::to_string(json[0]["factor"].get<double>());
    };
    // Has to run before defaults.vrn is written below, as the built-in volumes apply only while
    // neither options nor file give any.
    EXPECT_EQ(factor_and_volumes({}), "500.000000 400.000000 1.250000");
    vorn::Settings settings;
    settings.added = 600;
    settings.removed = 300;
    write_file("defaults.vrn", vorn::write_defaults_file(settings));
    const std::string defaults = read_file("defaults.vrn");
    EXPECT_EQ(factor_and_volumes({}), "600.000000 300.000000 2.000000");
    EXPECT_EQ(factor_and_volumes({"--added", "1000", "--removed", "999"}),
              "1000.000000 999.000000 1.001001");
    EXPECT_EQ(read_file("defaults.vrn"), defaults);  // read, never written
}

// A bad defaults file does not fail the run. The note goes to standard error, so the CSV on
// standard output stays readable by a program.
TEST_F(ReportCommandTest, DamagedDefaultsFileGivesTheBuiltInVolumesWithANote) {
    write_file("defaults.vrn", "not a defaults file\r\n");
    const CommandRun run = run_vorn({"report", "--format", "csv", "ASSAY1.VRF"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(",500,400,1.25,"), std::string::npos);
    EXPECT_EQ(run.err.find("vorn: defaults.vrn:"), 0u) << run.err;
    EXPECT_NE(run.err.find("the built-in volumes are used"), std::string::npos) << run.err;
}

TEST_F(ReportCommandTest, NoDefaultsFileIsWritten) {
    ASSERT_EQ(run_vorn({"report", "ASSAY1.VRF"}).status, 0);
    EXPECT_EQ(directory_names(), std::set<std::string>{"ASSAY1.VRF"});
}

struct VolumeCase {
    std::vector<std::string> options;
    std::string message;
};

// The values sit just past the limits: 9 and 1001 for added, 8 for removed. With 9 and 8 both are
// out of range and the message is about --added. Equal volumes are refused as well as a larger
// removed one.
TEST_F(ReportCommandTest, VolumesOutsideTheDialogsLimitsAreUsageErrors) {
    const VolumeCase cases[] = {
        {{"--added", "500"}, "--added and --removed go together"},
        {{"--removed", "400"}, "--added and --removed go together"},
        {{"--added", "9", "--removed", "8"}, "--added: Number has to be between 10 and 1000"},
        {{"--added", "1001", "--removed", "9"}, "--added: Number has to be between 10 and 1000"},
        {{"--added", "100", "--removed", "8"}, "--removed: Number has to be between 9 and 999"},
        {{"--added", "100", "--removed", "200"}, "--removed must be less than --added"},
        {{"--added", "500", "--removed", "500"}, "--removed must be less than --added"},
        {{"--added", "12x", "--removed", "9"}, "--added"},
    };
    for (const VolumeCase& c : cases) {
        std::vector<std::string> arguments = {"report"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("ASSAY1.VRF");
        const CommandRun run = run_vorn(arguments);
        EXPECT_EQ(run.status, 64) << c.message;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// ---- How it ends -------------------------------------------------------------------------

struct ExitCase {
    // The whole command line, unlike VolumeCase, whose options are put between "report" and the
    // file name.
    std::vector<std::string> arguments;
    int status;
    std::string message;
};

// The status tells the kinds of failure apart: 64 for a wrong command line, 65 for unusable
// contents, 66 for an input that cannot be opened, 73 for an output that cannot be created. With
// ASSAY1.VRF and missing.vrf the first file is good, yet none of its report may appear.
TEST_F(ReportCommandTest, ExitStatusAndMessageOfEveryFailure) {
    write_file("damaged.vrf", crlf("damaged.vrf\n\nBEGINHERECELLLINE\nHeLa\n"));
    // One byte over the limit, the smallest size that is refused.
    write_file("large.vrf", std::string(kLargestFileRead + 1, 'x'));
    const ExitCase cases[] = {
        {{"frobnicate"}, 64, "vorn: frobnicate: no such command"},
        {{"--frobnicate"}, 64, "vorn: --frobnicate: no such option"},
        {{"report"}, 64, "files is required"},
        {{"report", "--format", "xml", "ASSAY1.VRF"}, 64, "--format"},
        {{"report", "--bogus", "ASSAY1.VRF"}, 64, "--bogus"},
        {{"report", "damaged.vrf"},
         65,
         "vorn: damaged.vrf:5: the file ends before BEGINHERETARGET"},
        {{"report", "large.vrf"}, 65, "vorn: large.vrf: larger than 1 MiB"},
        {{"report", "ASSAY1.VRF", "missing.vrf"}, 66, "vorn: missing.vrf: cannot be opened"},
        {{"report", "-o", "no/such/dir/out.csv", "ASSAY1.VRF"},
         73,
         "vorn: no/such/dir/out.csv: cannot be created"},
    };
    for (const ExitCase& c : cases) {
        const CommandRun run = run_vorn(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_EQ(run.out, "") << c.message;  // nothing of a failed run reaches the output
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(ReportCommandTest, HelpGoesToStandardOutput) {
    for (const std::string option : {"--help", "-h"}) {
        const CommandRun run = run_vorn({option});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.find("usage:\n"), 0u);
        EXPECT_NE(run.out.find("vorn import  [--protocol FILE.VRP]"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
    // Help after a command is answered before its required files are asked for; "report" alone
    // ends with 64.
    const CommandRun run = run_vorn({"report", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--format"), std::string::npos);
}

TEST_F(ReportCommandTest, OutputFileIsTheStandardOutputsBytes) {
    const CommandRun to_stdout = run_vorn({"report", "--format", "csv", "ASSAY1.VRF"});
    const CommandRun to_file =
        run_vorn({"report", "--format", "csv", "-o", "out.csv", "ASSAY1.VRF"});
    EXPECT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(to_file.out, "");
    EXPECT_EQ(read_file("out.csv"), to_stdout.out);
    // As an output name, "-" means standard output and creates no file.
    EXPECT_EQ(run_vorn({"report", "-o", "-", "ASSAY1.VRF"}).out,
              run_vorn({"report", "ASSAY1.VRF"}).out);
}

TEST_F(ReportCommandTest, FailedWriteLeavesTheOldFileAndNoOther) {
    write_file("out.csv", "old\n");
    // Each round lets a later file system call fail. The old file is written only once, before the
    // loop, so the steps have to go upwards: a round that completes its write replaces the
    // contents the checks look for.
    for (int step = 1; step <= 6; ++step) {
        FailingFileSystem failing(step);
        file_system_attach(&failing);
        const CommandRun run = run_vorn({"report", "-o", "out.csv", "ASSAY1.VRF"});
        // Put back in every round, before the skip below, because `failing` is destroyed at the
        // end of the round and must not stay attached.
        file_system_attach(&system_file_system());
        if (!failing.failed()) {
            continue;
        }
        EXPECT_TRUE(run.status == 73 || run.status == 74) << failing.failed_call();
        // A failure in sync_directory is left out, so no promise is made there about which
        // contents out.csv has.
        if (run.status != 73 && std::string(failing.failed_call()) != "sync_directory") {
            EXPECT_EQ(read_file("out.csv"), "old\n") << failing.failed_call();
        }
        // No partly written or temporary file may remain beside the two.
        EXPECT_EQ(directory_names(), (std::set<std::string>{"ASSAY1.VRF", "out.csv"}))
            << failing.failed_call();
    }
}

TEST_F(ReportCommandTest, StandardOutputThatFailsIsAnIoError) {
    // A stream without a buffer is bad from the start, so whatever is written to it fails.
    std::ostream broken(nullptr);
    std::ostringstream err;
    CommandIo io{broken, err, [](std::string&) { return false; }};
    EXPECT_EQ(run_command_line({"report", "ASSAY1.VRF"}, io), 74);
    // Checked before the second run, which adds its own message to the same err.
    EXPECT_EQ(err.str(), "vorn: standard output cannot be written\n");
    std::ostringstream out;
    // The reader returns false, so standard input fails while the output works. That is 74 too,
    // not the 66 of a file that cannot be opened.
    CommandIo no_input{out, err, [](std::string&) { return false; }};
    EXPECT_EQ(run_command_line({"report", "-"}, no_input), 74);
}

// The printed report's title box holds names of up to 12 characters; a longer one (which
// only a command meets) takes blanks from after the name, so the box keeps its right edge.
TEST_F(ReportCommandTest, LongFileNameKeepsTheTitleBoxsRightEdge) {
    for (const std::string name : {"A.VRF", "ABCDEFGH.VRF", "experiment-14.vrf",
                                   "a-results-file-name-of-forty-seven-chars-xy.vrf"}) {
        write_results(name, worked_example_assay());
        const CommandRun run = run_vorn({"report", name});
        ASSERT_EQ(run.status, 0) << run.err;
        // The inner find ends the first line and the outer one the second, so start is the
        // beginning of the third line, the one with the name.
        const std::size_t start = run.out.find('\n', run.out.find('\n') + 1) + 1;
        const std::string title = run.out.substr(start, run.out.find('\n', start) - start);
        EXPECT_EQ(title.substr(0, 4), " \u2551");
        EXPECT_EQ(title.substr(title.size() - 3), "\u2551") << name;
        // 79 characters: the two vertical lines are 3 bytes each in UTF-8.
        EXPECT_EQ(title.size(), 79u + 4u) << name;
        EXPECT_NE(title.find(name + " "), std::string::npos) << name;
    }
    // A longer name is shown by its first and last 22 characters.
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::string x100(100, 'x');
    const std::vector<Case> cases = {
        {"a-results-file-name-of-forty-eight-chars-xyz.vrf",
         "a-results-file-name-of...ty-eight-chars-xyz.vrf"},
        {"\u00E9" + x100 + "-" + x100 + ".VRF",
         "\u00E9" + std::string(21, 'x') + "..." + std::string(18, 'x') + ".VRF"},
        {"\xff" + std::string(240, 'n') + ".vrf",
         "\uFFFD" + std::string(21, 'n') + "..." + std::string(18, 'n') + ".vrf"},
    };
    for (const Case& c : cases) {
        write_results(c.name, worked_example_assay());
        const CommandRun run = run_vorn({"report", c.name});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::size_t start = run.out.find('\n', run.out.find('\n') + 1) + 1;
        const std::string title = run.out.substr(start, run.out.find('\n', start) - start);
        // The line is full at 79 characters: 2 for the left edge, 28 blanks, 47 for the shortened
        // name, 2 for the right edge.
        EXPECT_EQ(title, " \u2551" + std::string(28, ' ') + c.shown + " \u2551") << c.name;
    }
}

}  // namespace
