// The fold calculation: toluene-corrected counts, blank-corrected counts and the times-fold
// of every sample over the basal-level sample.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/assay.h"

namespace vorn {

struct SampleResult {
    double toluene_corrected = 0.0;
    double blank_corrected = 0.0;  // never below 0
    double fold = 0.0;             // never below 0

    bool operator==(const SampleResult&) const = default;
};

struct FoldResults {
    double factor = 0.0;           // added / removed; 0 when that is no number
    double corrected_blank = 0.0;  // the blank's counts times the factor
    // One result per sample of the list (up to the first count of 0.0, at most 100).
    std::vector<SampleResult> samples;
};

// With the basal-level sample's blank-corrected counts B, a sample's fold is its own
// blank-corrected counts over B, or 0 when either is 0 or the basal level names no entry of
// the list. No value is ever negative, infinite or not a number.
FoldResults calculate_folds(const Assay& assay, const Settings& settings);

// Where the basal-level sample stands in the list of `results` (counted from 0), or nothing
// when the basal level names no entry of it.
std::optional<std::size_t> basal_index(const Assay& assay, const FoldResults& results);

}  // namespace vorn
