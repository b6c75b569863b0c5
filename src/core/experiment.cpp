/*
 * Pools the replicate groups of several results files into one experiment. pool_experiment gets
 * each file's groups, has basal_fault refuse files without a common basal group of positive mean,
 * then divides each group's mean net counts by its own file's basal mean and gathers these folds
 * by group name. Each fold counts as one observation, however many entries stand behind it. Per
 * group, the arithmetic statistics come first, then those on log2 folds, then the removal of
 * non-finite results; the Holm adjustment runs last because it needs the p values of the whole
 * experiment.
 */
#include "core/experiment.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "core/cp437.h"
#include "core/replicates.h"

namespace vorn {

namespace {

// An empty list would give 0 over 0. Callers pass at least one value: a pooled group is created
// together with its first fold, and add_log_statistics returns early without logs.
double mean_of(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The sample SD (k - 1); at least two values.
double sd_of(const std::vector<double>& values, double mean) {
    double squares = 0.0;
    for (const double x : values) {
        squares += (x - mean) * (x - mean);
    }
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

std::string quoted_name(const std::string& cp437_name) {
    return std::string(1, '"').append(cp437_to_utf8(cp437_name)).append(1, '"');
}

// One file's replicate groups and its basal group.
struct FileGroups {
    std::vector<ReplicateGroup> groups;
    // Points into `groups` above, so that vector must not grow or be replaced once this is set.
    const ReplicateGroup* basal = nullptr;
};

// The order of the checks matters: the first loop proves that no basal pointer is null, and the
// later ones dereference them.
std::optional<ExperimentError> basal_fault(const std::vector<ExperimentFile>& files,
                                           const std::vector<FileGroups>& worked) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (worked[i].basal == nullptr) {
            return ExperimentError{files[i].file + ": the basal level (entry " +
                                   std::to_string(files[i].assay.basal_level) +
                                   ") names no sample of the list"};
        }
    }
    const bool all_same = std::all_of(worked.begin(), worked.end(), [&](const FileGroups& file) {
        return file.basal->name == worked.front().basal->name;
    });
    if (!all_same) {
        std::string what = "the basal group must have the same name in every file:";
        for (std::size_t i = 0; i < files.size(); ++i) {
            what +=
                (i == 0 ? " " : ", ") + files[i].file + " " + quoted_name(worked[i].basal->name);
        }
        return ExperimentError{what};
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Written as a negated comparison so that a NaN mean is refused too.
        if (!(worked[i].basal->mean_net > 0.0)) {
            return ExperimentError{
                files[i].file + ": the basal group " + quoted_name(worked[i].basal->name) +
                " has mean net counts of 0 or less: no fold can be taken over it"};
        }
    }
    return std::nullopt;
}

// A statistic that overflowed (2^x of a wide interval, the squares of huge folds) is none.
std::optional<double> finite_or_none(std::optional<double> value) {
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// The mean fold is not handled here, since pool_experiment refuses the whole experiment when it is
// not finite.
void keep_finite(ExperimentGroup& group) {
    for (std::optional<double>* value : {&group.sd_fold, &group.sem_fold, &group.geo_mean_fold,
                                         &group.ci95_low, &group.ci95_high, &group.p}) {
        *value = finite_or_none(*value);
    }
    // An interval so wide that 2^x overflows at one end and reaches 0 at the other is none.
    if (!group.ci95_low || !group.ci95_high || !(*group.ci95_low > 0.0)) {
        // The two ends go together, so a reader never meets half an interval.
        group.ci95_low.reset();
        group.ci95_high.reset();
    }
}

// A single fold gives a mean only; SD and SEM stay empty.
void add_arithmetic_statistics(ExperimentGroup& group) {
    std::vector<double> folds;
    for (const FileFold& fold : group.folds) {
        folds.push_back(fold.fold);
    }
    group.k = folds.size();
    group.mean_fold = mean_of(folds);
    if (folds.size() >= 2) {
        group.sd_fold = sd_of(folds, group.mean_fold);
        group.sem_fold = *group.sd_fold / std::sqrt(static_cast<double>(folds.size()));
    }
}

void add_log_statistics(ExperimentGroup& group) {
    std::vector<double> logs;
    for (const FileFold& fold : group.folds) {
        if (fold.has_logarithm()) {
            logs.push_back(std::log2(fold.fold));
        }
    }
    if (logs.empty()) {
        return;
    }
    const double mean = mean_of(logs);
    group.geo_mean_fold = std::exp2(mean);
    if (logs.size() < 2) {
        return;
    }
    const double m = static_cast<double>(logs.size());
    const double sd = sd_of(logs, mean);
    group.sd_log2_fold = sd;
    const double standard_error = sd / std::sqrt(m);
    // The check above leaves at least two logs, so there is at least one degree of freedom.
    const boost::math::students_t distribution(m - 1.0);
    const double t_975 = boost::math::quantile(distribution, 0.975);
    // The interval is symmetric in log2 and therefore lopsided as folds: 1 and 4 give about 0.0003
    // to 13400 around 2.
    group.ci95_low = std::exp2(mean - t_975 * standard_error);
    group.ci95_high = std::exp2(mean + t_975 * standard_error);
    // Identical log2 folds make t infinite (or 0 over 0): a p of 0 would claim a certainty
    // that two or three experiments cannot give, so there is no test.
    if (group.basal || !(standard_error > 0.0)) {
        return;
    }
    // Tests the mean log2 fold against 0, which is a fold of 1.
    const double t = mean / standard_error;
    // The complement yields the upper tail directly, keeping digits that 1 - cdf would lose for a
    // large t; doubling it makes the test two-sided.
    group.p = 2.0 * boost::math::cdf(boost::math::complement(distribution, std::fabs(t)));
}

// Groups without a p do not count as tests. Both loops walk the groups in the same order, which is
// what matches `next` to its group.
void add_holm(std::vector<ExperimentGroup>& groups) {
    std::vector<double> p_values;
    for (const ExperimentGroup& group : groups) {
        if (group.p) {
            p_values.push_back(*group.p);
        }
    }
    const std::vector<double> adjusted = holm_adjusted(p_values);
    std::size_t next = 0;
    for (ExperimentGroup& group : groups) {
        if (group.p) {
            group.p_holm = adjusted[next++];
        }
    }
}

}  // namespace

std::size_t ExperimentGroup::folds_without_logarithm() const {
    return static_cast<std::size_t>(std::count_if(
        folds.begin(), folds.end(), [](const FileFold& fold) { return !fold.has_logarithm(); }));
}

// Results stand in the order of the input: 0.01, 0.04, 0.03 scale to 0.03, 0.04 and 0.06, and give
// 0.03, 0.06, 0.06.
std::vector<double> holm_adjusted(const std::vector<double>& p_values) {
    std::vector<std::size_t> order(p_values.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indexes, not values, so each result can go back to its place. The comparison needs p
    // values free of NaN.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return p_values[a] < p_values[b]; });
    std::vector<double> adjusted(p_values.size());
    double running = 0.0;
    const std::size_t m = p_values.size();
    for (std::size_t rank = 0; rank < m; ++rank) {
        const double scaled = static_cast<double>(m - rank) * p_values[order[rank]];
        // The running maximum keeps a larger p from ending up with a smaller adjusted value, as
        // 0.04 would above.
        running = std::max(running, std::min(1.0, scaled));
        adjusted[order[rank]] = running;
    }
    return adjusted;
}

ExperimentOutcome pool_experiment(const std::vector<ExperimentFile>& files,
                                  const std::vector<SampleNormalisers>& normalisers) {
    if (files.empty()) {
        return {std::nullopt, ExperimentError{"no results file is given"}};
    }
    // An empty list means no normalisers at all; otherwise there is one entry per file, itself
    // either empty or one per sample.
    if (!normalisers.empty() && normalisers.size() != files.size()) {
        return {std::nullopt, ExperimentError{"the normalisers do not fit the files"}};
    }
    std::vector<FileGroups> worked(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const SampleNormalisers none;
        const SampleNormalisers& own = normalisers.empty() ? none : normalisers[i];
        if (!own.empty() && own.size() != files[i].results.samples.size()) {
            return {std::nullopt,
                    ExperimentError{files[i].file + ": the normalisers do not fit the samples"}};
        }
        worked[i].groups = replicate_groups(files[i].assay, files[i].results, own);
        for (const ReplicateGroup& group : worked[i].groups) {
            if (group.basal) {
                worked[i].basal = &group;
            }
        }
    }
    // Must come before the basal pointers are used below.
    if (const auto fault = basal_fault(files, worked)) {
        return {std::nullopt, *fault};
    }

    Experiment experiment;
    experiment.basal_name = worked.front().basal->name;
    std::unordered_map<std::string, std::size_t> index_of_name;
    for (std::size_t i = 0; i < files.size(); ++i) {
        experiment.files.push_back(files[i].file);
        const double basal_mean = worked[i].basal->mean_net;
        for (const ReplicateGroup& group : worked[i].groups) {
            // A new name gets the index its group is about to take. Indexes stay valid while the
            // vector grows, and a group absent from a file just has fewer folds.
            const auto [found, is_new] =
                index_of_name.try_emplace(group.name, experiment.groups.size());
            if (is_new) {
                ExperimentGroup pooled;
                pooled.name = group.name;
                pooled.basal = group.name == experiment.basal_name;
                experiment.groups.push_back(std::move(pooled));
            }
            // A mean of 500 over a basal mean of 250 is a fold of 2.
            experiment.groups[found->second].folds.push_back(
                FileFold{files[i].file, i, group.entries.size(), group.mean_net,
                         group.mean_net / basal_mean});
        }
    }
    for (ExperimentGroup& group : experiment.groups) {
        for (const FileFold& fold : group.folds) {
            if (!std::isfinite(fold.mean_net) || !std::isfinite(fold.fold)) {
                return {
                    std::nullopt,
                    ExperimentError{fold.file + ": the fold of group " + quoted_name(group.name) +
                                    " is too large to compute (are its normalisers right?)"}};
            }
        }
        add_arithmetic_statistics(group);
        // Folds that are each finite can still overflow when summed.
        if (!std::isfinite(group.mean_fold)) {
            return {std::nullopt, ExperimentError{"the folds of group " + quoted_name(group.name) +
                                                  " are too large to pool"}};
        }
        add_log_statistics(group);
        // Has to precede add_holm, so that a p dropped here is not counted as a test.
        keep_finite(group);
    }
    add_holm(experiment.groups);
    return {std::move(experiment), {}};
}

}  // namespace vorn
