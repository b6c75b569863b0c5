// vorn experiment, and --normalise of summary and experiment: what each format writes, what
// standard error says, and how they end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "command_runner.h"
#include "core/decimal.h"
#include "text_width.h"

namespace {

// Counts of 0.8 x net + 40 give these net counts (factor 1.25, corrected blank 50).
vorn::Assay assay_of(const std::vector<std::pair<std::string, double>>& nets, int basal = 1) {
    vorn::Assay assay;
    assay.cell_line = "HeLa";
    assay.target = "MMTV-CAT";
    assay.blank_cpm = 40.0;
    assay.basal_level = basal;
    for (const auto& [name, net] : nets) {
        // Turns the correction round: a net count of 200 is stored as 0.8 x 200 + 40 = 200 counts,
        // and 200 x 1.25 - 50 gives 200 again. The tests can therefore state net counts and expect
        // round folds.
        assay.samples.push_back({name, 0.8 * net + 40.0});
    }
    return assay;
}

// The hand table's experiments (experiment_test.cpp): folds of A 4, 2, 8; of B 2, -, 0.5; of
// C 0.5, 0, 1; D only in EXP2.
class ExperimentCommandTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        // The two ctrl entries stand first and last, so they form one group only if samples are
        // grouped by name and not by neighbourhood.
        write_results("EXP1.VRF",
                      assay_of({{"ctrl", 200}, {"A", 800}, {"B", 400}, {"C", 100}, {"ctrl", 200}}));
        // C has a net count of 0 here, which gives a fold of 0 and no logarithm; B is absent, and
        // D occurs in this file alone.
        write_results("EXP2.VRF", assay_of({{"ctrl", 100}, {"A", 200}, {"C", 0}, {"D", 50}}));
        // The basal entries differ, 100 and 300, so the folds depend on their mean of 200: A is
        // 1600 / 200 = 8.
        write_results(
            "EXP3.VRF",
            assay_of({{"ctrl", 100}, {"ctrl", 300}, {"A", 1600}, {"B", 100}, {"C", 200}}));
    }
};

// The order matters: per-file rows and the folds in JSON are expected in the order of the files,
// and groups in the order in which they first appear.
const std::vector<std::string> kFiles = {"EXP1.VRF", "EXP2.VRF", "EXP3.VRF"};

// Builds a whole command line with the options between the command and the three files:
// {"--format", "csv"} becomes experiment --format csv EXP1.VRF EXP2.VRF EXP3.VRF.
std::vector<std::string> experiment(std::vector<std::string> options) {
    options.insert(options.begin(), "experiment");
    options.insert(options.end(), kFiles.begin(), kFiles.end());
    return options;
}

TEST_F(ExperimentCommandTest, CsvHasTheColumnsAndEmptyFieldsWhereAStatisticIsMissing) {
    const CommandRun run = run_vorn(experiment({"--format", "csv"}));
    ASSERT_EQ(run.status, 0) << run.err;
    // The folds 4, 2 and 8 have the mean 14/3 and squared deviations of 4/9, 64/9 and 100/9. Their
    // sum, 168/9, over k - 1 = 2 is 84/9, whose root is sqrt(84) / 3.
    const std::string sd_a = vorn::shortest_decimal(std::sqrt(84.0) / 3.0);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
              "name,k,mean_fold,sd_fold,sem_fold,geo_mean_fold,ci95_low,ci95_high,p,p_holm,"
              "basal\n");
    // The basal group is 1 in every file by definition, so it has a spread of 0 and an interval
    // from 1 to 1, but no p: the two fields before the flag stay empty.
    EXPECT_NE(run.out.find("\n\"ctrl\",3,1,0,0,1,1,1,,,1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n\"A\",3," + vorn::shortest_decimal(14.0 / 3.0) + "," + sd_a + ","),
              std::string::npos)
        << run.out;
    // B: t = 0, p 1, Holm 1; D: one experiment, no spread, interval or test.
    EXPECT_NE(run.out.find(",1,1,0\n\"C\",3,0.5,0.5,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n\"D\",1,0.5,,,0.5,,,,,0\n"), std::string::npos) << run.out;
    // Standard error: the fold that has no logarithm, the volumes and the normalisation.
    EXPECT_EQ(run.err,
              "vorn: EXP2.VRF: group \"C\" has a fold of 0 (no logarithm): it counts in k and the "
              "mean fold only\n"
              "vorn: toluene 500 \u00B5l added, 400 \u00B5l removed (built-in), not normalised\n");
}

TEST_F(ExperimentCommandTest, PerFileCsvHasOneRowPerFileAndGroup) {
    // The whole output is compared, so a row too many fails as well: a group missing from a file,
    // such as B in EXP2, gets no row rather than an empty one. EXP2's fold of 0 for C is an
    // ordinary value here.
    const CommandRun run = run_vorn(experiment({"--format", "csv", "--per-file"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "file,name,n,mean_net,fold,basal\n"
              "\"EXP1.VRF\",\"ctrl\",2,200,1,1\n"
              "\"EXP1.VRF\",\"A\",1,800,4,0\n"
              "\"EXP1.VRF\",\"B\",1,400,2,0\n"
              "\"EXP1.VRF\",\"C\",1,100,0.5,0\n"
              "\"EXP2.VRF\",\"ctrl\",1,100,1,1\n"
              "\"EXP2.VRF\",\"A\",1,200,2,0\n"
              "\"EXP2.VRF\",\"C\",1,0,0,0\n"
              "\"EXP2.VRF\",\"D\",1,50,0.5,0\n"
              "\"EXP3.VRF\",\"ctrl\",2,200,1,1\n"
              "\"EXP3.VRF\",\"A\",1,1600,8,0\n"
              "\"EXP3.VRF\",\"B\",1,100,0.5,0\n"
              "\"EXP3.VRF\",\"C\",1,200,1,0\n");
}

TEST_F(ExperimentCommandTest, JsonIsAnArrayOfGroupsWithTheirFoldsAndNulls) {
    const CommandRun run = run_vorn(experiment({"--format", "json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json.size(), 5u);
    const nlohmann::json& a = json[1];
    EXPECT_EQ(a["name"], "A");
    EXPECT_EQ(a["k"], 3);
    // The geometric mean of 4, 2 and 8 is the cube root of 64, which is 4, where the plain mean is
    // 4.67.
    EXPECT_EQ(a["geo_mean_fold"], 4);
    // The log2 folds 2, 1 and 3 have mean 2 and SD 1, so t = 2 x sqrt(3). With two degrees of
    // freedom the two-sided p is 1 - t / sqrt(t x t + 2) = 1 - sqrt(12 / 14), about 0.0742.
    EXPECT_NEAR(a["p"].get<double>(), 1.0 - std::sqrt(6.0 / 7.0), 1e-12);
    // Three groups are tested, A, B and C; ctrl is the reference and D has a single fold. Holm
    // multiplies the smallest p by the number of tests, here 3, which gives about 0.2225.
    EXPECT_NEAR(a["p_holm"].get<double>(), 3.0 * (1.0 - std::sqrt(6.0 / 7.0)), 1e-12);
    EXPECT_EQ(a["basal"], false);
    EXPECT_TRUE(a["normalised_by"].is_null());
    // Compares parsed values, so the order of the keys and the spacing of the output do not
    // matter.
    EXPECT_EQ(a["folds"],
              nlohmann::json::parse(R"([{"file": "EXP1.VRF", "n": 1, "mean_net": 800, "fold": 4},
                  {"file": "EXP2.VRF", "n": 1, "mean_net": 200, "fold": 2},
                  {"file": "EXP3.VRF", "n": 1, "mean_net": 1600, "fold": 8}])"));
    // D has one fold, so whatever needs a spread must be there as null and not as 0, which would
    // read as a result.
    for (const char* key : {"sd_fold", "sem_fold", "ci95_low", "ci95_high", "p", "p_holm"}) {
        EXPECT_TRUE(json[4][key].is_null()) << key;
    }
    EXPECT_TRUE(json[0]["p"].is_null());
    EXPECT_EQ(json[0]["basal"], true);
}

TEST_F(ExperimentCommandTest, TextNamesTheFilesVolumesAndNormalisation) {
    // These volumes give a factor of 2 instead of 1.25. Sample and blank are both scaled, so each
    // net count becomes 1.6 times as large and the folds stay the same: EXP1's A is 1280 / 320 =
    // 4. What changes is the line that names the volumes.
    const CommandRun run = run_vorn(experiment({"--added", "600", "--removed", "300"}));
    ASSERT_EQ(run.status, 0) << run.err;
    // The files' line would be 102 characters: broken before the volumes. B's interval
    // reaches 6682.65, wider than its column: its row moves over by one character.
    EXPECT_EQ(run.out,
              "EXP1.VRF, EXP2.VRF, EXP3.VRF:\n"
              "  toluene 600 \u00B5l added, 300 \u00B5l removed (--added/--removed), not "
              "normalised\n"
              "Group            k   Mean     SD    SEM Geo mean CI95 low/high       p  p Holm\n"
              "ctrl             3   1.00   0.00   0.00     1.00   1.00   1.00  basal\n"
              "A                3   4.67   3.06   1.76     4.00   0.71  22.38  0.0742  0.2225\n"
              "B                2   1.25   1.06   0.75     1.00   0.00 6682.65 1.0000  1.0000\n"
              "C                3   0.50   0.50   0.29     0.71   0.01  57.80  0.5000  1.0000\n"
              "D                1   0.50      -      -     0.50      -      -       -       -\n"
              "Mean, SD, SEM and Geo mean of the k files' folds over basal;\n"
              "  CI95: 95 % interval of the Geo mean; p: ratio t-test, p Holm: Holm-adjusted\n");
}

TEST_F(ExperimentCommandTest, PerFileTextHasTheFilesAsWideAsTheWidest) {
    // Up to "(built-in)," the heading has 78 characters and stays on one line; "not normalised"
    // would make it 93, so the break comes there. The File column is eight wide, the length of
    // each of these names.
    const CommandRun run = run_vorn(experiment({"--per-file"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "EXP1.VRF, EXP2.VRF, EXP3.VRF: toluene 500 \u00B5l added, 400 \u00B5l removed "
              "(built-in),\n"
              "  not normalised\n"
              "File     Group             n  Mean net   Fold\n"
              "EXP1.VRF ctrl              2    200.00   1.00  basal\n"
              "EXP1.VRF A                 1    800.00   4.00\n"
              "EXP1.VRF B                 1    400.00   2.00\n"
              "EXP1.VRF C                 1    100.00   0.50\n"
              "EXP2.VRF ctrl              1    100.00   1.00  basal\n"
              "EXP2.VRF A                 1    200.00   2.00\n"
              "EXP2.VRF C                 1      0.00   0.00\n"
              "EXP2.VRF D                 1     50.00   0.50\n"
              "EXP3.VRF ctrl              2    200.00   1.00  basal\n"
              "EXP3.VRF A                 1   1600.00   8.00\n"
              "EXP3.VRF B                 1    100.00   0.50\n"
              "EXP3.VRF C                 1    200.00   1.00\n");
}

// Names of 15 characters (one with an umlaut, and the basal group's), the most counts a
// counter gives, a p below what four decimals show, long file names and a normalisation.
TEST_F(ExperimentCommandTest, EveryLineFitsAnEightyColumnTerminal) {
    const std::vector<std::string> files = {"2026-12-08-HeLa.VRF", "2026-12-15-HeLa.VRF",
                                            "2026-12-22-HeLa.VRF", "2027-01-05-HeLa.VRF"};
    std::string table = "file,entry,value\n";
    for (std::size_t f = 0; f < files.size(); ++f) {
        // Grows from 1.00 to 1.03 over the files, so the folds differ slightly between them. Equal
        // folds would give no t-test and so no p to print.
        const double spread = 1.0 + 0.01 * static_cast<double>(f);
        // "Mäusefibroblast" in code page 437, as the files hold it.
        write_results(files[f], assay_of({{"M\x84usefibroblast", 300},
                                          {"M\x84usefibroblast", 310},
                                          {"TPA+Forskolin-1", 274000 * spread / 1.04},
                                          {"Dexamethason-10", 3000 * spread},
                                          {"Dexamethason-10", 3300 * spread * spread}}));
        // One value for each of the five samples. Within a file it is the same for all entries,
        // 0.90 in the first and 0.93 in the last, so it changes the net counts but cancels out of
        // the folds.
        for (int entry = 1; entry <= 5; ++entry) {
            table += files[f] + "," + std::to_string(entry) + ",0.9" + std::to_string(f) + "\n";
        }
    }
    write_file("beta-galactosidase.csv", table);
    std::vector<std::string> pooled = {"experiment", "--normalise", "beta-galactosidase.csv"};
    pooled.insert(pooled.end(), files.begin(), files.end());
    std::vector<std::string> per_file = pooled;
    // Goes in directly after the command word, ahead of the other options; both forms are then
    // held to the same width.
    per_file.insert(per_file.begin() + 1, "--per-file");
    for (const std::vector<std::string>& arguments : {pooled, per_file}) {
        const CommandRun run = run_vorn(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // The byte \x84 of the results file must come out as UTF-8. The blank after the name shows
        // that all 15 characters were printed.
        EXPECT_NE(run.out.find("M\u00E4usefibroblast "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("  basal\n"), std::string::npos) << run.out;
        expect_lines_fit(run.out, 79);
    }
    // Runs the pooled form once more because the p column belongs to it; the per-file table has
    // none.
    const CommandRun run = run_vorn(pooled);
    EXPECT_NE(run.out.find(" <0.0001 "), std::string::npos) << run.out;
}

TEST_F(ExperimentCommandTest, NormalisedOutputsSayByWhichTable) {
    // EXP1's A over 4: fold 1 instead of 4.
    write_file("bgal.csv",
               "file;entry;value\n"
               "EXP1.VRF;1;1\nEXP1.VRF;2;4\nEXP1.VRF;3;1\nEXP1.VRF;4;1\nEXP1.VRF;5;1\n"
               "EXP2.VRF;1;1\nEXP2.VRF;2;1\nEXP2.VRF;3;1\nEXP2.VRF;4;1\n"
               "EXP3.VRF;1;1\nEXP3.VRF;2;1\nEXP3.VRF;3;1\nEXP3.VRF;4;1\nEXP3.VRF;5;1\n");
    // This call uses the spelling --normalize and the two below use --normalise; both must be
    // accepted. The table is separated by semicolons where others here use commas.
    const CommandRun csv =
        run_vorn(experiment({"--format", "csv", "--per-file", "--normalize", "bgal.csv"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_NE(csv.out.find("\"EXP1.VRF\",\"A\",1,200,1,0\n"), std::string::npos) << csv.out;
    // With CSV the table is named on standard error, which keeps the rows on standard output plain
    // data.
    EXPECT_NE(csv.err.find("normalised by bgal.csv\n"), std::string::npos) << csv.err;
    const CommandRun json = run_vorn(experiment({"--format", "json", "--normalise", "bgal.csv"}));
    // JSON carries the name inside each group, where it is null without a table; the text form
    // puts it in the heading.
    EXPECT_EQ(nlohmann::json::parse(json.out)[1]["normalised_by"], "bgal.csv");
    const CommandRun text = run_vorn(experiment({"--normalise", "bgal.csv"}));
    EXPECT_NE(text.out.find("(built-in),\n  normalised by bgal.csv\n"), std::string::npos)
        << text.out;
}

// The table has no file column, since a single results file is given; entry numbers alone pick the
// samples.
TEST_F(ExperimentCommandTest, NormalisedSummaryDividesEachSample) {
    // EXP1: ctrl 200 / 1 and 200 / 2: mean 150; A 800 / 4 = 200: fold 4/3.
    write_file("one.csv", "entry,value\n1,1\n2,4\n3,1\n4,1\n5,2\n");
    const CommandRun csv =
        run_vorn({"summary", "--format", "csv", "--normalise", "one.csv", "EXP1.VRF"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_NE(csv.out.find("\"EXP1.VRF\",\"ctrl\",2,150,"), std::string::npos) << csv.out;
    // A has a single sample, so the three fields between its mean and its fold are empty. The fold
    // is taken over the normalised basal mean, 200 / 150, and not over the 200 of the raw nets.
    EXPECT_NE(csv.out.find("\"EXP1.VRF\",\"A\",1,200,,,," + vorn::shortest_decimal(200.0 / 150.0)),
              std::string::npos)
        << csv.out;
    EXPECT_EQ(csv.err,
              "vorn: toluene 500 \u00B5l added, 400 \u00B5l removed (built-in), normalised by "
              "one.csv\n");
    const CommandRun text = run_vorn({"summary", "--normalise", "one.csv", "EXP1.VRF"});
    // Cuts the output before the table's header row, so the heading with its line break is
    // compared and the rows are not.
    EXPECT_EQ(text.out.substr(0, text.out.find("\nGroup")),
              "EXP1.VRF: HeLa \u00B7 MMTV-CAT, toluene 500 \u00B5l added, 400 \u00B5l removed "
              "(built-in),\n  normalised by one.csv");
    const CommandRun json =
        run_vorn({"summary", "--format", "json", "--normalise", "one.csv", "EXP1.VRF"});
    EXPECT_EQ(nlohmann::json::parse(json.out)[0]["normalised_by"], "one.csv");
    // Standard input as the results file, read once for the table and once for the output.
    const CommandRun piped = run_vorn({"summary", "--format", "csv", "--normalise", "one.csv", "-"},
                                      read_file("EXP1.VRF"));
    ASSERT_EQ(piped.status, 0) << piped.err;
    // A results file read from standard input goes by the name "-" in the file column.
    EXPECT_NE(piped.out.find("\"-\",\"ctrl\",2,150,"), std::string::npos) << piped.out;
}

// The statuses follow the sysexits convention: 64 for a wrong command line, 65 for wrong data, 66
// for an input that cannot be opened.
TEST_F(ExperimentCommandTest, FaultsEndWithTheirStatusAndSayWhy) {
    write_results("OTHER.VRF", assay_of({{"control", 100}, {"A", 200}}));
    // The faulty value stands on the third line with the header counted as the first, which is the
    // 3 in "one.csv:3".
    write_file("one.csv", "entry,value\n1,1\n2,x\n");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"experiment", "EXP1.VRF", "OTHER.VRF"},
         65,
         "vorn: the basal group must have the same name in every file: EXP1.VRF \"ctrl\", "
         "OTHER.VRF \"control\"\n"},
        {{"experiment", "EXP1.VRF", "EXP1.VRF"},
         64,
         "vorn: EXP1.VRF is given twice: each results file is one experiment\n"},
        {{"experiment", "--normalise", "one.csv", "EXP1.VRF"},
         65,
         "vorn: one.csv:3: the value \"x\" is not a number above 0\n"},
        {{"summary", "--normalise", "one.csv", "EXP1.VRF"},
         65,
         "vorn: one.csv:3: the value \"x\" is not a number above 0\n"},
        {{"experiment", "--normalise", "missing.csv", "EXP1.VRF"},
         66,
         "vorn: missing.csv: cannot be opened\n"},
        {{"experiment", "--normalise", "-", "-"},
         64,
         "vorn: --normalise -: standard input is a results file already; give the table as a "
         "file\n"},
        {{"experiment", "NONE.VRF"}, 66, "vorn: NONE.VRF: cannot be opened\n"},
    };
    // Standard output must be empty in each case, so a fault is found before the first row is
    // written, and a script never receives half a table.
    for (const Case& c : cases) {
        const CommandRun run = run_vorn(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments[1];
        EXPECT_EQ(run.err, c.error) << c.arguments[1];
        EXPECT_EQ(run.out, "") << c.arguments[1];
    }
    // A value that makes a normalised fold too large for a number.
    write_file("huge.csv", "entry,value\n1,1e300\n2,1e-10\n3,1\n4,1\n5,1e300\n");
    // Each value is a valid number above 0; only the quotient is too large. The basal mean becomes
    // 200 / 1e300 = 2e-298 and A becomes 800 / 1e-10 = 8e12, so the fold would be 4e310, beyond
    // the largest double of about 1.8e308.
    const CommandRun huge = run_vorn({"summary", "--normalise", "huge.csv", "EXP1.VRF"});
    EXPECT_EQ(huge.status, 65);
    EXPECT_EQ(huge.err,
              "vorn: EXP1.VRF: the normalised counts of group \"A\" are too large to compute (are "
              "the values of huge.csv right?)\n");
    EXPECT_EQ(huge.out, "");
    // report takes no table.
    EXPECT_EQ(run_vorn({"report", "--normalise", "one.csv", "EXP1.VRF"}).status, 64);
}

// Each file is one independent experiment, whatever name it is given under: a second name
// of the same file (a path, a hard or a symbolic link) would count it twice.
TEST_F(ExperimentCommandTest, OneFileUnderTwoNamesIsRefusedByEveryPooling) {
    // A hard link is a second directory entry for the same file and a symbolic link is a path
    // leading to it. Comparing the names as typed finds neither, nor does it find "./EXP1.VRF".
    ASSERT_EQ(link("EXP1.VRF", "HARD.VRF"), 0);
    ASSERT_EQ(symlink("EXP1.VRF", "SOFT.VRF"), 0);
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::string why = ": each results file is one experiment\n";
    // The message names the later argument first and the one it repeats second, so putting
    // SOFT.VRF first makes EXP1.VRF the repeated one. A name repeated letter for letter gets the
    // shorter "is given twice".
    const std::vector<Case> cases = {
        {{"experiment", "EXP1.VRF", "./EXP1.VRF"},
         "vorn: ./EXP1.VRF is the same file as EXP1.VRF" + why},
        {{"experiment", "EXP1.VRF", "EXP2.VRF", "HARD.VRF"},
         "vorn: HARD.VRF is the same file as EXP1.VRF" + why},
        {{"experiment", "--format", "csv", "SOFT.VRF", "EXP1.VRF"},
         "vorn: EXP1.VRF is the same file as SOFT.VRF" + why},
        {{"chart", "--experiment", "-o", "pooled.svg", "EXP1.VRF", "EXP1.VRF"},
         "vorn: EXP1.VRF is given twice" + why},
        {{"chart", "--experiment", "-o", "pooled.svg", "EXP1.VRF", "EXP2.VRF", "HARD.VRF"},
         "vorn: HARD.VRF is the same file as EXP1.VRF" + why},
    };
    for (const Case& c : cases) {
        const CommandRun run = run_vorn(c.arguments);
        EXPECT_EQ(run.status, 64) << c.arguments.back();
        EXPECT_EQ(run.err, c.error) << c.arguments.back();
        EXPECT_EQ(run.out, "") << c.arguments.back();
    }
    // A refused chart must not leave a picture behind, not even an empty one.
    EXPECT_NE(access("pooled.svg", F_OK), 0);
}

// A table's name is a file's name: never control codes on the terminal, in any format.
TEST_F(ExperimentCommandTest, TheTablesNameIsPrintableInEveryOutput) {
    // Sent raw to a terminal, ESC ]0; sets the window title up to the BEL, and ESC [2J clears the
    // screen.
    const std::string table = "n\x1b]0;x\x07\x1b[2J\xff.csv";
    // ESC and BEL are shown as the glyphs code page 437 has for them, an arrow and a bullet. The
    // byte \xff can never occur in UTF-8 and becomes the replacement character. The printable rest
    // stays as it is.
    const std::string shown = "n\u2190]0;x\u2022\u2190[2J\uFFFD.csv";
    write_file(table, "entry,value\n1,1\n2,4\n3,1\n4,1\n5,2\n");
    const std::vector<std::vector<std::string>> commands = {
        {"summary", "--normalise", table, "EXP1.VRF"},
        {"summary", "--format", "csv", "--normalise", table, "EXP1.VRF"},
        {"experiment", "--normalise", table, "EXP1.VRF"},
        {"experiment", "--format", "csv", "--normalise", table, "EXP1.VRF"},
    };
    for (const auto& arguments : commands) {
        const CommandRun run = run_vorn(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // Both streams are searched together because the text form names the table on standard
        // output and CSV on standard error.
        EXPECT_NE((run.out + run.err).find("normalised by " + shown), std::string::npos)
            << run.out << run.err;
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    }
    for (const std::string command : {"summary", "experiment"}) {
        const CommandRun json =
            run_vorn({command, "--format", "json", "--normalise", table, "EXP1.VRF"});
        ASSERT_EQ(json.status, 0) << json.err;
        const nlohmann::json parsed = nlohmann::json::parse(json.out);
        // Parsing undoes JSON's own escapes, so the field itself must hold the replaced
        // characters; an ESC written as a JSON escape would fail here.
        EXPECT_EQ(parsed[0]["normalised_by"], shown) << json.out;
    }
}

// The net counts differ but the folds are 200 / 100 and 100 / 50, both 2. The log folds then have
// an SD of 0, and t would be a division by 0, so both p fields are empty while the interval
// shrinks to 2 and 2.
TEST_F(ExperimentCommandTest, IdenticalLogFoldsGetANoteInsteadOfATest) {
    write_results("A.VRF", assay_of({{"ctrl", 100}, {"X", 200}}));
    write_results("B.VRF", assay_of({{"ctrl", 50}, {"X", 100}}));
    const CommandRun run = run_vorn({"experiment", "--format", "csv", "A.VRF", "B.VRF"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\n\"X\",2,2,0,0,2,2,2,,,0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("vorn: group \"X\": its log2 folds are all the same, so there is no "
                           "t-test\n"),
              std::string::npos)
        << run.err;
}

}  // namespace
