// An experiment: the same conditions measured in independent assays, one results file each.
// Within a file, samples with the same name are technical replicates; the file's fold of a
// group is the mean of its (normalised) net counts over the mean of its basal group's. Across
// the files each group's folds are pooled: their mean, SD and SEM, the geometric mean with
// its 95 % confidence interval, and the one-sample t-test of the log2 folds against 0 (each
// experiment's condition against its own basal), Holm-adjusted over the groups tested.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/assay.h"
#include "core/fold_calculation.h"
#include "core/normalisation.h"

namespace vorn {

// One results file of an experiment, read and calculated.
struct ExperimentFile {
    std::string file;  // as given on the command line
    Assay assay;
    FoldResults results;  // calculate_folds(assay, settings)
};

// A group's fold in one file.
struct FileFold {
    std::string file;            // as given on the command line
    std::size_t file_index = 0;  // its place among the files, from 0
    std::size_t n = 0;           // the group's samples in that file (technical replicates)
    double mean_net = 0;  // the mean of their net counts, normalised when normalisers are given
    // mean_net over the basal group's mean_net in the same file. A fold of 0 or less (a group
    // whose mean net counts are not above 0) has no logarithm: it counts in k and the mean,
    // and is left out of the log statistics.
    double fold = 0;

    bool has_logarithm() const { return fold > 0.0; }
};

// A group pooled across the files that have it.
struct ExperimentGroup {
    std::string name;  // code page 437 bytes, as the files hold it
    bool basal = false;
    std::vector<FileFold> folds;     // one per file with the group, in the files' order
    std::size_t k = 0;               // folds.size()
    double mean_fold = 0;            // the arithmetic mean of the folds
    std::optional<double> sd_fold;   // SD (k - 1) of the folds: k >= 2
    std::optional<double> sem_fold;  // SD / sqrt(k): k >= 2
    // 2^mean(log2 fold) over the folds above 0: at least one of them.
    std::optional<double> geo_mean_fold;
    // SD (m - 1) of the log2 folds above 0: m >= 2 (the spread of the geometric mean).
    std::optional<double> sd_log2_fold;
    // 2^(mean +- t(0.975, m - 1) SD(log2 fold) / sqrt(m)) over the m folds above 0: m >= 2.
    std::optional<double> ci95_low;
    std::optional<double> ci95_high;
    // Two-sided one-sample t-test of the log2 folds against 0: not for the basal group, at
    // least two folds above 0, and log2 folds that vary (identical ones give no test).
    std::optional<double> p;
    // Holm's step-down adjustment of p over the groups of the experiment that have one.
    std::optional<double> p_holm;

    // The folds that are 0 or less, left out of the log statistics.
    std::size_t folds_without_logarithm() const;
};

struct Experiment {
    std::vector<std::string> files;       // as given, in order
    std::string basal_name;               // the basal group, the same in every file
    std::vector<ExperimentGroup> groups;  // in order of first appearance across the files
};

// What stops an experiment from being pooled: a file whose basal level names no sample of
// its list, whose basal group's mean net counts are not above 0, or basal groups with
// different names (`what` names the files and their basal groups, in UTF-8).
struct ExperimentError {
    std::string what;
};

struct ExperimentOutcome {
    std::optional<Experiment> experiment;
    ExperimentError error;

    bool ok() const { return experiment.has_value(); }
};

// The experiment of `files`. `normalisers` is empty (not normalised) or holds one
// SampleNormalisers per file, as match_normalisers gives them.
ExperimentOutcome pool_experiment(const std::vector<ExperimentFile>& files,
                                  const std::vector<SampleNormalisers>& normalisers = {});

// Holm's step-down adjustment: the adjusted p of each p value, in the same order.
std::vector<double> holm_adjusted(const std::vector<double>& p_values);

}  // namespace vorn
