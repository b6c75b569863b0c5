#include "core/fold_calculation.h"

#include <cmath>

namespace vorn {

namespace {

// A removed volume of 0 can only come from a defaults file edited by hand; without a factor
// every corrected value would be infinite or not a number, so the factor is then 0.
double toluene_factor(const Settings& settings) {
    if (settings.removed == 0.0) {
        return 0.0;
    }
    const double factor = settings.added / settings.removed;
    return std::isfinite(factor) ? factor : 0.0;
}

// Counts too large for a double leave no usable difference or quotient: such a value counts
// as 0, like a negative one, so that no table or report ever shows a value that is not a
// number.
bool usable(double value) {
    return value >= 0.0 && std::isfinite(value);
}

// The list: every sample up to the first with counts of exactly 0.0, at most 100.
int list_length(const Assay& assay) {
    int n = 0;
    while (n < static_cast<int>(assay.samples.size()) && n < kMaxSamples &&
           assay.samples[static_cast<std::size_t>(n)].initial_cpm != 0.0) {
        ++n;
    }
    return n;
}

}  // namespace

FoldResults calculate_folds(const Assay& assay, const Settings& settings) {
    FoldResults results;
    results.factor = toluene_factor(settings);
    results.corrected_blank = assay.blank_cpm * results.factor;
    const int n = list_length(assay);
    results.samples.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        SampleResult& result = results.samples[static_cast<std::size_t>(i)];
        result.toluene_corrected =
            assay.samples[static_cast<std::size_t>(i)].initial_cpm * results.factor;
        result.blank_corrected = result.toluene_corrected - results.corrected_blank;
        if (!usable(result.blank_corrected)) {
            result.blank_corrected = 0.0;
        }
    }
    // A basal level that names no entry of the list has no value behind it: the folds are
    // then all 0, as for a basal sample whose blank-corrected counts are 0.
    const std::optional<std::size_t> basal = basal_index(assay, results);
    const double blevel = basal ? results.samples[*basal].blank_corrected : 0.0;
    for (SampleResult& result : results.samples) {
        if (result.blank_corrected == 0.0 || blevel == 0.0) {
            result.fold = 0.0;
            continue;
        }
        result.fold = result.blank_corrected / blevel;
        if (!usable(result.fold)) {
            result.fold = 0.0;
        }
    }
    return results;
}

std::optional<std::size_t> basal_index(const Assay& assay, const FoldResults& results) {
    const int n = static_cast<int>(results.samples.size());
    if (assay.basal_level < 1 || assay.basal_level > n) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(assay.basal_level - 1);
}

}  // namespace vorn
