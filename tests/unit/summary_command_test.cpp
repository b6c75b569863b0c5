// vorn summary and the replicate statistics behind it, against a table worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "command_runner.h"
#include "core/decimal.h"
#include "core/fold_calculation.h"
#include "core/replicates.h"
#include "text_width.h"

namespace {

// With 500 and 400 microliters (factor 1.25) and a blank of 40 (corrected 50), net counts
// are counts x 1.25 - 50:
//   ctrl   200 240 160  -> net 200 250 150: mean 200, SD 50, SEM 50/sqrt(3), CV 25 %
//   ind    680 840      -> net 800 1000:    mean 900, SD 100 sqrt(2), SEM 100,
//                          CV 15.713484 %, fold 4.5, fold SD 4.5 sqrt((SD/900)^2 + 0.25^2)
//   mix     24 120      -> net -20 100:     mean 40 (not 50: the -20 is not cut to 0),
//                          SD 60 sqrt(2), CV 212.132 %, fold 0.2
//   one    120          -> net 100:         no SD, SEM or CV; fold 0.5, fold SD 0.5 x 0.25
//   low     24          -> net -20:         fold 0, fold SD 0
// The basal entry is 1 (ctrl): its fold is 1 and its fold SD 50/200.
vorn::Assay replicate_assay() {
    vorn::Assay assay;
    assay.cell_line = "HeLa";
    assay.target = "CMV-CAT";
    assay.blank_cpm = 40.0;
    assay.basal_level = 1;
    assay.samples = {{"ctrl", 200}, {"ind", 680},  {"ctrl", 240}, {"mix", 24}, {"ind", 840},
                     {"one", 120},  {"ctrl", 160}, {"mix", 120},  {"low", 24}};
    return assay;
}

struct Expected {
    const char* name;
    std::vector<int> entries;
    double mean;
    double sd;  // NAN: none
    double sem;
    double cv;
    double fold;
    double fold_sd;
    bool basal;
};

std::vector<Expected> hand_table() {
    const double ind_sd = 100.0 * std::sqrt(2.0);
    const double mix_sd = 60.0 * std::sqrt(2.0);
    return {
        {"ctrl", {1, 3, 7}, 200, 50, 50 / std::sqrt(3.0), 25, 1, 0.25, true},
        {"ind",
         {2, 5},
         900,
         ind_sd,
         100,
         ind_sd / 9.0,
         4.5,
         4.5 * std::sqrt(std::pow(ind_sd / 900, 2) + 0.0625),
         false},
        {"mix",
         {4, 8},
         40,
         mix_sd,
         60,
         mix_sd / 40 * 100,
         0.2,
         0.2 * std::sqrt(std::pow(mix_sd / 40, 2) + 0.0625),
         false},
        {"one", {6}, 100, NAN, NAN, NAN, 0.5, 0.125, false},
        {"low", {9}, -20, NAN, NAN, NAN, 0, 0, false},
    };
}

void expect_optional(const std::optional<double>& value, double expected, const char* what) {
    if (std::isnan(expected)) {
        EXPECT_FALSE(value.has_value()) << what;
    } else {
        ASSERT_TRUE(value.has_value()) << what;
        EXPECT_NEAR(*value, expected, 1e-9 * std::fabs(expected)) << what;
    }
}

TEST(ReplicateGroups, MatchTheTableWorkedOutByHand) {
    const vorn::Assay assay = replicate_assay();
    const auto groups = vorn::replicate_groups(assay, vorn::calculate_folds(assay, {}));
    const std::vector<Expected> table = hand_table();
    ASSERT_EQ(groups.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(groups[i].name, table[i].name);
        EXPECT_EQ(groups[i].entries, table[i].entries);
        EXPECT_NEAR(groups[i].mean_net, table[i].mean, 1e-9);
        expect_optional(groups[i].sd_net, table[i].sd, "sd");
        expect_optional(groups[i].sem_net, table[i].sem, "sem");
        expect_optional(groups[i].cv_percent, table[i].cv, "cv");
        EXPECT_NEAR(groups[i].fold, table[i].fold, 1e-12);
        EXPECT_NEAR(groups[i].fold_sd, table[i].fold_sd, 1e-12);
        EXPECT_EQ(groups[i].basal, table[i].basal);
    }
}

TEST(ReplicateGroups, NoFoldsWithoutAUsableBasalGroup) {
    vorn::Assay assay = replicate_assay();
    for (const int basal : {0, 10, 4 /* mix is fine */, 9 /* low: mean below 0 */}) {
        assay.basal_level = basal;
        const auto groups = vorn::replicate_groups(assay, vorn::calculate_folds(assay, {}));
        const bool usable = basal == 4;
        EXPECT_EQ(groups[1].fold, usable ? 900.0 / 40.0 : 0.0) << basal;
        EXPECT_EQ(groups[0].fold_sd == 0.0, !usable) << basal;
    }
}

class SummaryCommandTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        write_results("REPL.VRF", replicate_assay());
    }
};

TEST_F(SummaryCommandTest, CsvRowsOfTheHandTable) {
    const CommandRun run = run_vorn({"summary", "--format", "csv", "REPL.VRF"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The columns hold no volumes: standard error names them.
    EXPECT_EQ(run.err, "vorn: toluene 500 \u00B5l added, 400 \u00B5l removed (built-in)\n");
    const std::string expected =
        "file,name,n,mean_net,sd_net,sem_net,cv_percent,fold,fold_sd,basal\n"
        "\"REPL.VRF\",\"ctrl\",3,200,50," +
        vorn::shortest_decimal(50 / std::sqrt(3.0)) + ",25,1,0.25,1\n";
    EXPECT_EQ(run.out.substr(0, expected.size()), expected);
    // Groups of one leave their SD, SEM and CV empty.
    EXPECT_NE(run.out.find("\"REPL.VRF\",\"one\",1,100,,,,0.5,0.125,0\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"REPL.VRF\",\"low\",1,-20,,,,0,0,0\n"), std::string::npos);
    EXPECT_NE(run.out.find("\"REPL.VRF\",\"mix\",2,40,"), std::string::npos);
}

TEST_F(SummaryCommandTest, JsonHasNullsForGroupsOfOne) {
    const CommandRun run = run_vorn({"summary", "--format", "json", "REPL.VRF"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["added_ul"], 500);
    EXPECT_EQ(json[0]["removed_ul"], 400);
    const nlohmann::json& groups = json[0]["groups"];
    const std::vector<Expected> table = hand_table();
    ASSERT_EQ(groups.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(groups[i]["name"], table[i].name);
        EXPECT_EQ(groups[i]["n"], table[i].entries.size());
        EXPECT_EQ(groups[i]["entries"].get<std::vector<int>>(), table[i].entries);
        EXPECT_NEAR(groups[i]["mean_net"].get<double>(), table[i].mean, 1e-9);
        if (std::isnan(table[i].sd)) {
            EXPECT_TRUE(groups[i]["sd_net"].is_null());
            EXPECT_TRUE(groups[i]["sem_net"].is_null());
            EXPECT_TRUE(groups[i]["cv_percent"].is_null());
        } else {
            EXPECT_NEAR(groups[i]["sd_net"].get<double>(), table[i].sd, 1e-9);
        }
        EXPECT_NEAR(groups[i]["fold_sd"].get<double>(), table[i].fold_sd, 1e-12);
        EXPECT_EQ(groups[i]["basal"], table[i].basal);
    }
}

TEST_F(SummaryCommandTest, TextNamesTheVolumesAndShowsEveryGroup) {
    const CommandRun run = run_vorn({"summary", "--added", "600", "--removed", "300", "REPL.VRF"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Factor 2, corrected blank 80: ctrl's nets are 320, 400 and 240. The heading line would
    // be 84 characters: it is broken after the target.
    EXPECT_EQ(run.out,
              "REPL.VRF: HeLa \u00B7 CMV-CAT,\n"
              "  toluene 600 \u00B5l added, 300 \u00B5l removed (--added/--removed)\n"
              "Group             n  Mean net        SD       SEM   CV %   Fold Fold SD\n"
              "ctrl              3    320.00     80.00     46.19  25.00   1.00    0.25  basal\n"
              "ind               2   1440.00    226.27    160.00  15.71   4.50    1.33\n"
              "mix               2     64.00    135.76     96.00 212.13   0.20    0.43\n"
              "one               1    160.00         -         -      -   0.50    0.12\n"
              "low               1    -32.00         -         -      -   0.00    0.00\n"
              "\n");
}

// A realistic day of the lab's: names of 15 characters, one of them with an umlaut and the
// basal group, counts up to the most a counter gives, a normalisation table with a long name.
TEST_F(SummaryCommandTest, EveryLineFitsAnEightyColumnTerminal) {
    vorn::Assay assay;
    assay.cell_line = "NIH-3T3-c5";
    assay.target = "c-fos-CAT2";
    assay.blank_cpm = 2000.0;
    assay.basal_level = 1;
    // "Mäusefibroblast" in code page 437, as the files hold it.
    assay.samples = {{"M\x84usefibroblast", 4100}, {"M\x84usefibroblast", 3900},
                     {"TPA+Forskolin-1", 219000},  {"TPA+Forskolin-1", 218000},
                     {"TPA+Forskolin-1", 217500},  {"Dexamethason-10", 150000},
                     {"Dexamethason-10", 90000},   {"TPA-max", 220000}};
    write_results("2026-12-08-HeLa.VRF", assay);
    std::string table = "file;entry;value\n";
    for (int entry = 1; entry <= 9; ++entry) {
        table += "REPL.VRF;" + std::to_string(entry) + ";1\n";
        table += entry <= 8 ? "2026-12-08-HeLa.VRF;" + std::to_string(entry) + ";0,82\n" : "";
    }
    write_file("beta-galactosidase.csv", table);
    const CommandRun run = run_vorn(
        {"summary", "--normalise", "beta-galactosidase.csv", "2026-12-08-HeLa.VRF", "REPL.VRF"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nM\u00E4usefibroblast   2 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  basal\n"), std::string::npos) << run.out;
    // Counts of 220000 at the built-in volumes, normalised by 0.82: 332317.07 net.
    EXPECT_NE(run.out.find("\nTPA-max           1 332317.07 "), std::string::npos) << run.out;
    expect_lines_fit(run.out, 79);
}

// What a value far beyond the ordinary does: it widens its own row, every digit kept.
TEST_F(SummaryCommandTest, AHugeValueWidensItsOwnRow) {
    vorn::Assay assay = replicate_assay();
    assay.samples.push_back({"huge", 220000});
    write_results("HUGE.VRF", assay);
    const CommandRun run = run_vorn({"summary", "--added", "1000", "--removed", "9", "HUGE.VRF"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Factor 1000 / 9, corrected blank 4444.44: huge's net is 24440000 and its fold 1374.75.
    // Each wide number moves the rest of its row only as far as it must.
    EXPECT_NE(
        run.out.find("\n"
                     "low               1  -1777.78         -         -      -   0.00    0.00\n"
                     "huge              1 24440000.00       -         -      - 1374.75 343.69\n"),
        std::string::npos)
        << run.out;
}

}  // namespace
