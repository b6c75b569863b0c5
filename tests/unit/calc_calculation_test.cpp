// The fold calculation: the worked example, the guards and the end of the list.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/calc.h"
#include "shell/dataset.h"
#include "support/harness.h"

namespace {

using CalculationTest = VornTest;

void set_counts(const std::vector<double>& counts) {
    for (std::size_t i = 0; i < counts.size(); ++i) {
        ds.init_counts[i + 1] = counts[i];
    }
}

// The example every lab member works through by hand: 500 ul added, 400 removed, a blank
// of 40 and four samples, the first of them the basal level.
void worked_example() {
    ds.blank_counts = 40.0;
    set_counts({200.0, 680.0, 24.0, 120.0});
    ds.basal_level = 1;
}

std::string two_decimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

TEST_F(CalculationTest, WorkedExample) {
    worked_example();
    calculate_all();
    EXPECT_EQ(ds.t_cor_factor, 1.25);
    EXPECT_EQ(ds.tcor_blank_counts, 50.0);
    const double tcor[] = {250.0, 850.0, 30.0, 150.0};
    const double bcor[] = {200.0, 800.0, 0.0, 100.0};
    const double fold[] = {1.0, 4.0, 0.0, 0.5};
    const char* shown[] = {"1.00", "4.00", "0.00", "0.50"};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(ds.tcor_counts[i], tcor[i - 1]) << "entry " << i;
        EXPECT_EQ(ds.tcor_bcor_counts[i], bcor[i - 1]) << "entry " << i;
        EXPECT_EQ(ds.x_fold[i], fold[i - 1]) << "entry " << i;
        EXPECT_EQ(two_decimals(ds.x_fold[i]), shown[i - 1]) << "entry " << i;
    }
    // Entry 5 is the end marker: nothing is written there.
    EXPECT_EQ(ds.tcor_counts[5], 0.0);
    EXPECT_EQ(ds.x_fold[5], 0.0);
}

TEST_F(CalculationTest, NoBasalValueMakesEveryFoldZero) {
    // 3: the basal entry is clamped to 0; 0: no basal chosen; 5 and 102: no entry of the
    // list (a hand-edited file), even where an earlier list left a value; -1 and 103:
    // outside the arrays.
    for (const int basal : {3, 0, 5, 102, -1, 103, 30000}) {
        reset_data_set();
        worked_example();
        ds.tcor_bcor_counts[5] = 77.0;  // left over from a longer list
        ds.basal_level = basal;
        calculate_all();
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ(ds.x_fold[i], 0.0) << "basal " << basal << ", entry " << i;
        }
        EXPECT_EQ(ds.tcor_bcor_counts[2], 800.0) << "basal " << basal;
    }
}

TEST_F(CalculationTest, CountsAtOrBelowTheBlankAreClampedToZero) {
    ds.blank_counts = 100.0;
    set_counts({100.0, 99.99, 300.0});
    ds.basal_level = 3;
    calculate_all();
    EXPECT_EQ(ds.tcor_bcor_counts[1], 0.0);  // equal to the blank
    EXPECT_EQ(ds.tcor_bcor_counts[2], 0.0);  // below it
    EXPECT_EQ(ds.x_fold[1], 0.0);
    EXPECT_EQ(ds.x_fold[2], 0.0);
    EXPECT_EQ(ds.x_fold[3], 1.0);
    EXPECT_FALSE(std::signbit(ds.tcor_bcor_counts[1]));
}

TEST_F(CalculationTest, EqualVolumesAndZeroBlankLeaveTheCountsAsTheyAre) {
    ds.t_added = 250.0;
    ds.t_removed = 250.0;
    set_counts({0.33, 0.66, 219999.99});
    ds.basal_level = 1;
    calculate_all();
    EXPECT_EQ(ds.t_cor_factor, 1.0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(ds.tcor_counts[i], ds.init_counts[i]);
        EXPECT_EQ(ds.tcor_bcor_counts[i], ds.init_counts[i]);
    }
    EXPECT_EQ(ds.x_fold[2], 2.0);
}

TEST_F(CalculationTest, FullListOfOneHundredIsComputedAndEndsAtElement101) {
    for (int i = 1; i <= kMaxSamples; ++i) {
        ds.init_counts[i] = 100.0 + i;
    }
    ds.init_counts[101] = 5.0;  // never a sample: the calculation makes it the end marker
    ds.init_counts[0] = 9.0;
    ds.basal_level = 100;
    calculate_all();
    EXPECT_EQ(ds.init_counts[0], 0.0);
    EXPECT_EQ(ds.init_counts[101], 0.0);
    EXPECT_EQ(ds.tcor_counts[100], 200.0 * 1.25);
    EXPECT_EQ(ds.x_fold[100], 1.0);
    EXPECT_EQ(ds.x_fold[1], 101.0 / 200.0);
    EXPECT_EQ(ds.tcor_counts[101], 0.0);
    EXPECT_EQ(ds.tcor_bcor_counts[0], 0.0);
}

TEST_F(CalculationTest, ZeroInTheMiddleEndsTheList) {
    set_counts({200.0, 400.0, 0.0, 800.0});
    ds.tcor_counts[4] = -1.0;  // values of an earlier list stay where they are
    ds.x_fold[4] = -1.0;
    ds.basal_level = 1;
    calculate_all();
    EXPECT_EQ(ds.x_fold[2], 2.0);
    EXPECT_EQ(ds.tcor_counts[3], 0.0);
    EXPECT_EQ(ds.tcor_counts[4], -1.0);
    EXPECT_EQ(ds.x_fold[4], -1.0);
}

TEST_F(CalculationTest, EmptyListComputesOnlyTheFactorAndTheBlank) {
    ds.blank_counts = 8.0;
    ds.tcor_counts[1] = 3.0;
    calculate_all();
    EXPECT_EQ(ds.t_cor_factor, 1.25);
    EXPECT_EQ(ds.tcor_blank_counts, 10.0);
    EXPECT_EQ(ds.tcor_counts[1], 3.0);
}

TEST_F(CalculationTest, RemovedVolumeOfZeroGivesNoInfinityOrNan) {
    for (const double added : {500.0, 0.0}) {
        reset_data_set();
        worked_example();
        ds.t_added = added;
        ds.t_removed = 0.0;
        calculate_all();
        EXPECT_TRUE(std::isfinite(ds.t_cor_factor)) << added;
        EXPECT_TRUE(std::isfinite(ds.tcor_blank_counts)) << added;
        for (int i = 1; i <= 4; ++i) {
            EXPECT_TRUE(std::isfinite(ds.tcor_counts[i])) << added << " entry " << i;
            EXPECT_TRUE(std::isfinite(ds.tcor_bcor_counts[i])) << added << " entry " << i;
            EXPECT_TRUE(std::isfinite(ds.x_fold[i])) << added << " entry " << i;
            EXPECT_EQ(ds.x_fold[i], 0.0) << added << " entry " << i;
        }
    }
}

// A hand-edited results file can hold counts too large for a double ("1e400"): no
// corrected value or fold may then be infinite or not a number.
TEST_F(CalculationTest, CountsTooLargeForADoubleGiveZeroNotNan) {
    ds.blank_counts = HUGE_VAL;
    ds.init_counts[1] = HUGE_VAL;
    ds.init_counts[2] = 500.0;
    ds.basal_level = 2;
    calculate_all();
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(ds.tcor_bcor_counts[i], 0.0) << i;
        EXPECT_EQ(ds.x_fold[i], 0.0) << i;
    }
    ds.blank_counts = 40.0;
    calculate_all();
    EXPECT_EQ(ds.tcor_bcor_counts[1], 0.0);
    EXPECT_EQ(ds.x_fold[1], 0.0);
    EXPECT_EQ(ds.x_fold[2], 1.0);
}

TEST_F(CalculationTest, LeavesNamesHeaderAndSavedFlagAlone) {
    worked_example();
    ds.saved_yes = 0;
    std::snprintf(ds.cell_line, sizeof ds.cell_line, "HeLa");
    std::snprintf(ds.sample_name[1], sizeof ds.sample_name[1], "basal");
    calculate_all();
    EXPECT_EQ(ds.saved_yes, 0);
    EXPECT_STREQ(ds.cell_line, "HeLa");
    EXPECT_STREQ(ds.sample_name[1], "basal");
    EXPECT_EQ(ds.init_counts[2], 680.0);
}

}  // namespace
