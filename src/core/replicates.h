// Replicates: the samples of an assay that share a name, taken together as one group with
// the mean and spread of their net counts and the fold of the group over the basal group.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/assay.h"
#include "core/fold_calculation.h"
#include "core/normalisation.h"

namespace vorn {

struct ReplicateGroup {
    std::string name;
    std::vector<int> entries;  // the samples' entry numbers, from 1
    // Net counts: toluene-corrected counts less the corrected blank, not cut at 0 (cutting
    // would push a mean up); divided by each sample's normaliser when there are normalisers.
    double mean_net = 0.0;
    // Empty for a group of one; the CV also when the mean is 0 or below.
    std::optional<double> sd_net;
    std::optional<double> sem_net;
    std::optional<double> cv_percent;
    // The group's mean over the basal group's mean; 0 when either is 0 or below, or when the
    // basal level names no entry of the list.
    double fold = 0.0;
    // fold x sqrt((SD/mean)^2 + (SD_basal/mean_basal)^2), a group of one counting as no
    // spread; for the basal group itself SD_basal/mean_basal; 0 when the fold is 0.
    double fold_sd = 0.0;
    bool basal = false;  // the group of the basal entry
};

// The groups of samples with exactly the same name, in the order of their first sample.
// `results` is the calculation for `assay`; `normalisers` is empty or holds one value above 0
// for each sample of `results`, which divides that sample's net counts.
std::vector<ReplicateGroup> replicate_groups(const Assay& assay, const FoldResults& results,
                                             const SampleNormalisers& normalisers = {});

}  // namespace vorn
