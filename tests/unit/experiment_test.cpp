// The statistics of an experiment pooled across results files, against a table worked out
// by hand.
#include "core/experiment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/normalisation.h"

namespace {

// With 500 and 400 microliters (factor 1.25) and a blank of 40 (corrected 50), counts of
// 0.8 x net + 40 give the net counts wanted: net 100 <- 120, 200 <- 200, 0 <- 40.
double counts_for_net(double net) {
    // This inverts the net calculation, (counts - 40) x 1.25. It holds only while file_of keeps
    // the blank at 40 and the default settings give that factor. A negative net is allowed: -25
    // becomes 20 counts, below the blank.
    return 0.8 * net + 40.0;
}

// Builds one experiment with its folds already calculated. `basal_level` is the 1-based place in
// `nets` of a sample of the basal group, so 2 picks the second entry. Entries that share a name
// are replicates of one group, wherever they stand in the list.
vorn::ExperimentFile file_of(const std::string& name,
                             const std::vector<std::pair<std::string, double>>& nets,
                             int basal_level = 1) {
    vorn::Assay assay;
    assay.cell_line = "HeLa";
    assay.target = "MMTV-CAT";
    assay.blank_cpm = 40.0;
    assay.basal_level = basal_level;
    for (const auto& [sample, net] : nets) {
        assay.samples.push_back({sample, counts_for_net(net)});
    }
    // Default settings supply the volumes behind the factor 1.25 that counts_for_net relies on.
    return vorn::ExperimentFile{name, assay, vorn::calculate_folds(assay, vorn::Settings{})};
}

// Three experiments, by net counts:
//          exp1        exp2     exp3
//   ctrl   200, 200    100      100, 300   (basal: means 200, 100, 200)
//   A      800         200      1600       folds 4, 2, 8
//   B      400         -        100        folds 2, 0.5 (not in exp2)
//   C      100         0        200        folds 0.5, 0, 1 (exp2's has no logarithm)
//   D      -           50       -          fold 0.5 (only in exp2)
std::vector<vorn::ExperimentFile> three_experiments() {
    // Order matters here: tests pick files by index, and normalisers are matched to samples by
    // their place in these lists. In exp1 the second ctrl comes last, so replicates need not be
    // neighbours.
    return {
        file_of("exp1.vrf", {{"ctrl", 200}, {"A", 800}, {"B", 400}, {"C", 100}, {"ctrl", 200}}),
        file_of("exp2.vrf", {{"ctrl", 100}, {"A", 200}, {"C", 0}, {"D", 50}}),
        file_of("exp3.vrf", {{"ctrl", 100}, {"ctrl", 300}, {"A", 1600}, {"B", 100}, {"C", 200}}),
    };
}

// Student's t quantiles in closed form: for 1 degree of freedom tan(pi (q - 1/2)), for 2
// (2q - 1) / sqrt(2 q (1 - q)).
const double kT1 = std::tan(std::numbers::pi * 0.475);
const double kT2 = 0.95 / std::sqrt(2.0 * 0.975 * 0.025);
// Two-sided p of t: for 1 degree of freedom 1 - 2 atan|t| / pi, for 2 1 - |t| / sqrt(t^2 + 2).
double p_df1(double t) {
    // For t = -1, atan 1 is pi / 4, so p is 1 - 2/4 = 0.5. The sign of t drops out because the
    // test is two-sided.
    return 1.0 - 2.0 * std::atan(std::fabs(t)) / std::numbers::pi;
}
double p_df2(double t) {
    // For t = 2 sqrt(3) this is 1 - 3.464 / sqrt(14), about 0.074.
    return 1.0 - std::fabs(t) / std::sqrt(t * t + 2.0);
}

// Marks a statistic that must be absent. NaN is unequal even to itself, so expect_value has to
// detect it with isnan. It must not be used for `mean` or `folds`, which are compared directly as
// numbers.
constexpr double kNone = NAN;

// One row of an expected table. Rows are filled by position, so reordering the fields would
// silently shift the numbers in the tables below.
struct ExpectedGroup {
    const char* name;
    // Counts the experiments that have the group, including those whose fold has no logarithm: C
    // has 3 although only two of its folds enter the test.
    std::size_t k;
    // `mean`, `sd` and `sem` come from the folds themselves, while `geo`, the interval and `p`
    // come from their log2 values. The two sets can therefore rest on different numbers of folds.
    double mean, sd, sem, geo, ci_low, ci_high, p, p_holm;
    bool basal;
    // In file order, with experiments that lack the group skipped: B's two folds are from exp1 and
    // exp3.
    std::vector<double> folds;
};

// A's folds 4, 2, 8 have squares summing to 84, less 14 x 14 / 3 leaves 56/3, and halved gives a
// variance of 28/3, whose root is sqrt(84) / 3. C's SEM divides by sqrt(3) for its three folds,
// but its interval uses kT1 because only two logarithms remain.
std::vector<ExpectedGroup> hand_table() {
    // Serves twice for A: in the SEM of its three folds, and as the divisor of its log2 SD of 1.
    // The interval is 2 ± 4.303 / 1.732 in log2, so about 0.71 to 22.4 as folds.
    const double sqrt3 = std::sqrt(3.0);
    // A: log2 folds 2, 1, 3: mean 2, SD 1, t = 2 sqrt(3).
    const double p_a = p_df2(2.0 * sqrt3);
    // B: log2 folds 1, -1: mean 0, SD sqrt(2), SE 1, t = 0.
    const double p_b = p_df1(0.0);  // 1
    // C: log2 folds -1, 0 (the 0 fold left out): mean -0.5, SD sqrt(0.5), SE 0.5, t = -1.
    const double p_c = p_df1(-1.0);  // 0.5
    // Holm over A, C, B (p ascending): 3 p_a, max(that, 2 x 0.5) = 1, max(1, 1 x 1) = 1.
    return {
        {"ctrl", 3, 1, 0, 0, 1, 1, 1, kNone, kNone, true, {1, 1, 1}},
        {"A",
         3,
         14.0 / 3.0,
         std::sqrt(84.0) / 3.0,
         std::sqrt(84.0) / 3.0 / sqrt3,
         4,
         std::exp2(2 - kT2 / sqrt3),
         std::exp2(2 + kT2 / sqrt3),
         p_a,
         3 * p_a,
         false,
         {4, 2, 8}},
        {"B",
         2,
         1.25,
         1.5 / std::sqrt(2.0),
         0.75,
         1,
         std::exp2(-kT1),
         std::exp2(kT1),
         p_b,
         1,
         false,
         {2, 0.5}},
        {"C",
         3,
         0.5,
         0.5,
         0.5 / sqrt3,
         std::exp2(-0.5),
         std::exp2(-0.5 - kT1 * 0.5),
         std::exp2(-0.5 + kT1 * 0.5),
         p_c,
         1,
         false,
         {0.5, 0, 1}},
        {"D", 1, 0.5, kNone, kNone, 0.5, kNone, kNone, kNone, kNone, false, {0.5}},
    };
}

// A failed ASSERT in here leaves only this function, so the caller goes on to its remaining
// checks.
void expect_value(const std::optional<double>& value, double expected, const char* what) {
    if (std::isnan(expected)) {
        EXPECT_FALSE(value.has_value()) << what;
    } else {
        // Must come before the comparison, which dereferences the optional.
        ASSERT_TRUE(value.has_value()) << what;
        // The tolerance is absolute up to 1 and relative above it. B's upper limit is 2^12.7,
        // about 6700, where a fixed 1e-12 would be finer than a double can resolve.
        EXPECT_NEAR(*value, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << what;
    }
}

// Rows are matched to groups by index, not by name, so the order of the groups is tested as well.
void expect_table(const vorn::Experiment& experiment, const std::vector<ExpectedGroup>& table) {
    ASSERT_EQ(experiment.groups.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const vorn::ExperimentGroup& group = experiment.groups[i];
        const ExpectedGroup& expected = table[i];
        // expect_value reports only the statistic's label; this adds the group's name to any
        // failure inside the loop.
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(group.name, expected.name);
        EXPECT_EQ(group.k, expected.k);
        EXPECT_EQ(group.basal, expected.basal);
        EXPECT_NEAR(group.mean_fold, expected.mean, 1e-12);
        expect_value(group.sd_fold, expected.sd, "sd");
        expect_value(group.sem_fold, expected.sem, "sem");
        expect_value(group.geo_mean_fold, expected.geo, "geometric mean");
        expect_value(group.ci95_low, expected.ci_low, "ci95 low");
        expect_value(group.ci95_high, expected.ci_high, "ci95 high");
        expect_value(group.p, expected.p, "p");
        expect_value(group.p_holm, expected.p_holm, "p Holm");
        // Unequal lengths end the whole table check here, before the loop below could index past
        // the end of `group.folds`.
        ASSERT_EQ(group.folds.size(), expected.folds.size());
        for (std::size_t f = 0; f < expected.folds.size(); ++f) {
            EXPECT_NEAR(group.folds[f].fold, expected.folds[f], 1e-12) << f;
        }
    }
}

TEST(Experiment, ThreeExperimentsMatchTheTableWorkedOutByHand) {
    const vorn::ExperimentOutcome pooled = vorn::pool_experiment(three_experiments());
    // ASSERT, because the lines after it dereference `experiment`, which a failed pooling does not
    // provide.
    ASSERT_TRUE(pooled.ok()) << pooled.error.what;
    EXPECT_EQ(pooled.experiment->files,
              (std::vector<std::string>{"exp1.vrf", "exp2.vrf", "exp3.vrf"}));
    EXPECT_EQ(pooled.experiment->basal_name, "ctrl");
    expect_table(*pooled.experiment, hand_table());
}

TEST(Experiment, EachFoldKeepsItsFileReplicatesAndMeanNet) {
    const vorn::ExperimentOutcome pooled = vorn::pool_experiment(three_experiments());
    ASSERT_TRUE(pooled.ok());
    const vorn::ExperimentGroup& ctrl = pooled.experiment->groups[0];
    // exp1 lists ctrl first and last, and both must be pooled into one fold.
    EXPECT_EQ(ctrl.folds[0].n, 2u);
    EXPECT_EQ(ctrl.folds[1].n, 1u);
    // Replicates 100 and 300 average to 200.
    EXPECT_NEAR(ctrl.folds[2].mean_net, 200.0, 1e-9);
    const vorn::ExperimentGroup& b = pooled.experiment->groups[2];
    // B is not in exp2, so its second fold belongs to the third file. A place in `folds` is not a
    // file index, which is why each fold carries its own.
    EXPECT_EQ(b.folds[1].file, "exp3.vrf");
    EXPECT_EQ(b.folds[1].file_index, 2u);
    const vorn::ExperimentGroup& c = pooled.experiment->groups[3];
    // The fold of 0 from exp2 stays in the list and is only flagged as having no logarithm.
    EXPECT_EQ(c.folds_without_logarithm(), 1u);
    EXPECT_FALSE(c.folds[1].has_logarithm());
    EXPECT_NEAR(c.folds[1].mean_net, 0.0, 1e-9);
}

// One fold is still its own mean and geometric mean, but a spread needs at least two, and the
// interval and test need a spread.
TEST(Experiment, ASingleExperimentHasFoldsButNoSpreadIntervalOrTest) {
    const vorn::ExperimentOutcome pooled = vorn::pool_experiment({three_experiments()[0]});
    ASSERT_TRUE(pooled.ok());
    expect_table(*pooled.experiment,
                 {
                     {"ctrl", 1, 1, kNone, kNone, 1, kNone, kNone, kNone, kNone, true, {1}},
                     {"A", 1, 4, kNone, kNone, 4, kNone, kNone, kNone, kNone, false, {4}},
                     {"B", 1, 2, kNone, kNone, 2, kNone, kNone, kNone, kNone, false, {2}},
                     {"C", 1, 0.5, kNone, kNone, 0.5, kNone, kNone, kNone, kNone, false, {0.5}},
                 });
}

TEST(Experiment, NegativeNetCountsGiveAFoldBelowZeroThatCountsInTheMeanOnly) {
    // exp2's C has net -25: fold -0.25, in the mean ((0.5 - 0.25 + 1) / 3), not in the logs.
    std::vector<vorn::ExperimentFile> files = three_experiments();
    files[1] = file_of("exp2.vrf", {{"ctrl", 100}, {"A", 200}, {"C", -25}, {"D", 50}});
    const vorn::ExperimentOutcome pooled = vorn::pool_experiment(files);
    ASSERT_TRUE(pooled.ok());
    const vorn::ExperimentGroup& c = pooled.experiment->groups[3];
    EXPECT_NEAR(c.folds[1].fold, -0.25, 1e-12);
    EXPECT_NEAR(c.mean_fold, 1.25 / 3.0, 1e-12);
    // The logarithms left are -1 and 0, as in the hand table, so the geometric mean and p are the
    // same as there.
    expect_value(c.geo_mean_fold, std::exp2(-0.5), "geometric mean");
    expect_value(c.p, 0.5, "p");
}

TEST(Experiment, NormalisersDivideEachSampleBeforeReplicatesArePooled) {
    // exp1 normalised: ctrl nets 200 and 200 over 1 and 2 -> 200, 100, mean 150; A 800 over
    // 4 -> 200, fold 4/3. Pooled after dividing, not the means divided (400 / 3 -> 1.5).
    // B 400 over 1 and C 100 over 0.5 -> folds 8/3 and 4/3.
    const std::vector<vorn::ExperimentFile> files = {three_experiments()[0]};
    // One inner list per file, with one divisor per sample in the file's own order: ctrl, A, B, C,
    // ctrl.
    const std::vector<vorn::SampleNormalisers> normalisers = {{1, 4, 1, 0.5, 2}};
    const vorn::ExperimentOutcome pooled = vorn::pool_experiment(files, normalisers);
    ASSERT_TRUE(pooled.ok()) << pooled.error.what;
    expect_table(
        *pooled.experiment,
        {
            {"ctrl", 1, 1, kNone, kNone, 1, kNone, kNone, kNone, kNone, true, {1}},
            {"A", 1, 4.0 / 3, kNone, kNone, 4.0 / 3, kNone, kNone, kNone, kNone, false, {4.0 / 3}},
            {"B", 1, 8.0 / 3, kNone, kNone, 8.0 / 3, kNone, kNone, kNone, kNone, false, {8.0 / 3}},
            {"C", 1, 4.0 / 3, kNone, kNone, 4.0 / 3, kNone, kNone, kNone, kNone, false, {4.0 / 3}},
        });
    EXPECT_NEAR(pooled.experiment->groups[0].folds[0].mean_net, 150.0, 1e-9);
}

TEST(Experiment, NormalisedThreeExperimentsChangeTheFoldsAndTheTest) {
    // Every sample of exp3 over 2 except A's over 0.5: its A fold becomes 8 x 4 = 32, so A's
    // log2 folds are 2, 1, 5: mean 8/3, SD sqrt(13/3), t = (8/3) / sqrt(13/9) = 8 / sqrt(13).
    const std::vector<vorn::ExperimentFile> files = three_experiments();
    // In exp3 the order is ctrl, ctrl, A, B, C, so the 0.5 falls on A: 1600 / 0.5 = 3200 over a
    // basal mean of (50 + 150) / 2 = 100 gives 32.
    const std::vector<vorn::SampleNormalisers> normalisers = {
        {1, 1, 1, 1, 1}, {1, 1, 1, 1}, {2, 2, 0.5, 2, 2}};
    const vorn::ExperimentOutcome pooled = vorn::pool_experiment(files, normalisers);
    ASSERT_TRUE(pooled.ok());
    const vorn::ExperimentGroup& a = pooled.experiment->groups[1];
    EXPECT_NEAR(a.folds[2].fold, 32.0, 1e-12);
    EXPECT_NEAR(a.mean_fold, 38.0 / 3.0, 1e-12);
    expect_value(a.geo_mean_fold, std::exp2(8.0 / 3.0), "geometric mean");
    expect_value(a.p, p_df2(8.0 / std::sqrt(13.0)), "p");
    // B and C are unchanged: their samples in exp3 share one normaliser with the basal group.
    expect_value(pooled.experiment->groups[2].p, 1.0, "p of B");
}

// Both folds are 2, so the log2 values are 1 and 1 with an SD of 0. The interval shrinks to the
// single point 2, while t would divide by zero.
TEST(Experiment, IdenticalLogFoldsGiveAnIntervalButNoTest) {
    const vorn::ExperimentOutcome pooled =
        vorn::pool_experiment({file_of("a.vrf", {{"ctrl", 100}, {"X", 200}}),
                               file_of("b.vrf", {{"ctrl", 50}, {"X", 100}})});
    ASSERT_TRUE(pooled.ok());
    const vorn::ExperimentGroup& x = pooled.experiment->groups[1];
    expect_value(x.ci95_low, 2, "ci95 low");
    expect_value(x.ci95_high, 2, "ci95 high");
    EXPECT_FALSE(x.p.has_value());
    EXPECT_FALSE(x.p_holm.has_value());
}

TEST(Experiment, FoldsTooLargeForANumberAreRefusedAndIntervalsTooWideAreNone) {
    // ctrl's net 200 over 1e300, A's 800 over 1e-10: a fold of 4e310, beyond a double.
    const std::vector<vorn::ExperimentFile> one = {three_experiments()[0]};
    // Both ctrl replicates, first and last in the list, need the 1e300; with only one of them
    // divided, the basal mean would stay near 100.
    const vorn::ExperimentOutcome huge = vorn::pool_experiment(one, {{1e300, 1e-10, 1, 1, 1e300}});
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error.what,
              "exp1.vrf: the fold of group \"A\" is too large to compute (are its normalisers "
              "right?)");
    // Folds of 2^-500 and 2^500: t(0.975, 1) x SE = 12.7 x 500 overflows 2^x.
    const vorn::ExperimentOutcome wide =
        vorn::pool_experiment({file_of("a.vrf", {{"ctrl", 100}, {"X", 100}}),
                               file_of("b.vrf", {{"ctrl", 100}, {"X", 100}})},
                              {{1, std::exp2(500)}, {1, std::exp2(-500)}});
    // Each fold of 2^±500 fits a double, so pooling succeeds. The log2 values -500 and 500 have
    // mean 0, which gives t = 0 and p = 1, and only the limits at 2^±6353 are out of range.
    ASSERT_TRUE(wide.ok()) << wide.error.what;
    const vorn::ExperimentGroup& x = wide.experiment->groups[1];
    expect_value(x.geo_mean_fold, 1, "geometric mean");
    EXPECT_FALSE(x.ci95_low.has_value());
    EXPECT_FALSE(x.ci95_high.has_value());
    expect_value(x.p, 1, "p");
}

TEST(Experiment, TheBasalGroupMustBeTheSameAndUsableInEveryFile) {
    struct Case {
        const char* what;
        std::vector<vorn::ExperimentFile> files;
        std::string error;
    };
    // In the first case c.vrf has ctrl as its second entry, so only b.vrf differs, yet the message
    // lists every file. In the third, nets 0 and -10 average -5; a.vrf is usable, so the message
    // must name b.vrf.
    const std::vector<Case> cases = {
        {"different basal names",
         {file_of("a.vrf", {{"ctrl", 100}, {"X", 200}}),
          file_of("b.vrf", {{"control", 100}, {"X", 200}}),
          file_of("c.vrf", {{"X", 100}, {"ctrl", 200}}, 2)},
         "the basal group must have the same name in every file: a.vrf \"ctrl\", b.vrf "
         "\"control\", c.vrf \"ctrl\""},
        {"no basal sample",
         {file_of("a.vrf", {{"ctrl", 100}}), file_of("b.vrf", {{"ctrl", 100}}, 5)},
         "b.vrf: the basal level (entry 5) names no sample of the list"},
        {"basal mean net not above 0",
         {file_of("a.vrf", {{"ctrl", 100}}), file_of("b.vrf", {{"ctrl", 0}, {"ctrl", -10}})},
         "b.vrf: the basal group \"ctrl\" has mean net counts of 0 or less: no fold can be "
         "taken over it"},
        {"no file", {}, "no results file is given"},
    };
    for (const Case& c : cases) {
        const vorn::ExperimentOutcome pooled = vorn::pool_experiment(c.files);
        // EXPECT rather than ASSERT, so that one failing case does not stop the others from
        // running.
        EXPECT_FALSE(pooled.ok()) << c.what;
        EXPECT_EQ(pooled.error.what, c.error) << c.what;
    }
}

TEST(Experiment, HolmStepsDownAndNeverLetsAnAdjustedPFall) {
    // Ascending 0.01, 0.03, 0.04, 0.2: x4 0.04, x3 0.09, x2 0.08 -> 0.09, x1 0.2.
    const std::vector<double> adjusted = vorn::holm_adjusted({0.01, 0.04, 0.03, 0.2});
    // Results come back in the order of the input, not sorted: 0.04 stands second there, and its
    // 0.08 is raised to the 0.09 of the smaller 0.03.
    const std::vector<double> expected = {0.04, 0.09, 0.09, 0.2};
    ASSERT_EQ(adjusted.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(adjusted[i], expected[i], 1e-15) << i;
    }
    // 2 x 0.5 is 1, and the larger 0.6 x 1 may not fall below it, so both become 1.
    EXPECT_EQ(vorn::holm_adjusted({0.5, 0.6}), (std::vector<double>{1.0, 1.0}));
    EXPECT_TRUE(vorn::holm_adjusted({}).empty());
}

}  // namespace
