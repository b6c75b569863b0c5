// The fold calculation as a plain function of an assay and the settings.
#include "core/fold_calculation.h"

#include <gtest/gtest.h>

namespace {

using vorn::Assay;
using vorn::SampleResult;

// Checks calculate_folds against one assay worked out by hand, which the later tests copy and
// change in one field.
const Assay kWorkedExample{"HeLa",
                           "CMV-CAT",
                           40.0,
                           1,
                           {{"basal", 200.0}, {"induced", 680.0}, {"low", 24.0}, {"half", 120.0}}};

TEST(FoldCalculationTest, WorkedExample) {
    const auto results = vorn::calculate_folds(kWorkedExample, vorn::Settings{});
    EXPECT_EQ(results.factor, 1.25);
    EXPECT_EQ(results.corrected_blank, 50.0);
    // Counts are multiplied by 1.25 and lose the corrected blank of 50: 680 gives 850, then 800,
    // and 800 / 200 = 4. The 24 gives 30, less than the blank, so its net counts stop at 0.
    const std::vector<SampleResult> expected{
        {250.0, 200.0, 1.0}, {850.0, 800.0, 4.0}, {30.0, 0.0, 0.0}, {150.0, 100.0, 0.5}};
    EXPECT_EQ(results.samples, expected);
}

TEST(FoldCalculationTest, ABasalLevelOutsideTheListOrAtZeroCountsGivesNoFolds) {
    // Level 3 is in the list but its net counts are 0; the others lie outside 1 to 4.
    for (const int basal : {0, 3, 5, -1, 1000}) {
        Assay assay = kWorkedExample;
        assay.basal_level = basal;
        for (const SampleResult& sample : vorn::calculate_folds(assay, {}).samples) {
            EXPECT_EQ(sample.fold, 0.0) << basal;
        }
    }
}

TEST(FoldCalculationTest, TheListEndsAtTheFirstCountOfZero) {
    Assay assay = kWorkedExample;
    // The fourth sample still has its 120 counts and is left out all the same.
    assay.samples[2].initial_cpm = 0.0;
    EXPECT_EQ(vorn::calculate_folds(assay, {}).samples.size(), 2u);
}

}  // namespace
