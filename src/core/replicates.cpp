/*
 * Pools the samples that share a name and compares each pool with the one that holds the basal
 * entry. Samples are first collected into groups, then each group gets its mean and spread, and
 * folds come last because they need the basal group's finished mean.
 */
#include "core/replicates.h"

#include <cmath>
#include <unordered_map>

namespace vorn {

namespace {

// Expects at least one value; a single one sets the mean alone. For 80, 100 and 120 the mean is
// 100, the squares add up to 800, the SD is sqrt(800 / 2) = 20 and the CV 20 %.
void add_statistics(ReplicateGroup& group, const std::vector<double>& net) {
    const auto n = static_cast<double>(net.size());
    double sum = 0.0;
    for (const double x : net) {
        sum += x;
    }
    group.mean_net = sum / n;
    if (net.size() < 2) {
        return;
    }
    double squares = 0.0;
    for (const double x : net) {
        squares += (x - group.mean_net) * (x - group.mean_net);
    }
    const double sd = std::sqrt(squares / (n - 1.0));
    group.sd_net = sd;
    group.sem_net = sd / std::sqrt(n);
    if (group.mean_net > 0.0) {
        group.cv_percent = sd / group.mean_net * 100.0;
    }
}

// The spread relative to the mean, as the fold's SD takes it.
double relative_spread(const ReplicateGroup& group) {
    // Callers must have checked that the mean is above 0.
    return group.sd_net.value_or(0.0) / group.mean_net;
}

void add_folds(std::vector<ReplicateGroup>& groups, const ReplicateGroup* basal) {
    if (basal == nullptr || !(basal->mean_net > 0.0)) {
        return;
    }
    const double basal_spread = relative_spread(*basal);
    for (ReplicateGroup& group : groups) {
        if (!(group.mean_net > 0.0)) {
            continue;
        }
        group.fold = group.mean_net / basal->mean_net;
        // The basal group is divided by itself, so its own spread must not enter twice.
        if (group.basal) {
            group.fold_sd = basal_spread;
            continue;
        }
        const double spread = relative_spread(group);
        // With a fold of 3 and spreads of 0.3 and 0.4 this gives 3 x 0.5 = 1.5.
        group.fold_sd = group.fold * std::sqrt(spread * spread + basal_spread * basal_spread);
    }
}

}  // namespace

std::vector<ReplicateGroup> replicate_groups(const Assay& assay, const FoldResults& results,
                                             const SampleNormalisers& normalisers) {
    std::vector<ReplicateGroup> groups;
    std::vector<std::vector<double>> net;
    std::unordered_map<std::string, std::size_t> index_of_name;
    // At most one group per sample: room made once, not grown group by group.
    groups.reserve(results.samples.size());
    net.reserve(results.samples.size());
    index_of_name.reserve(results.samples.size());
    for (std::size_t i = 0; i < results.samples.size(); ++i) {
        const std::string& name = assay.samples[i].name;
        // The size is the index a new group is about to get; a known name keeps its old one.
        // groups and net must therefore grow together.
        const auto [found, is_new] = index_of_name.try_emplace(name, groups.size());
        if (is_new) {
            groups.push_back(ReplicateGroup{name, {}, 0.0, {}, {}, {}, 0.0, 0.0, false});
            net.emplace_back();
        }
        ReplicateGroup& group = groups[found->second];
        const int entry = static_cast<int>(i + 1);
        group.entries.push_back(entry);
        group.basal = group.basal || entry == assay.basal_level;
        const double net_counts = results.samples[i].toluene_corrected - results.corrected_blank;
        net[found->second].push_back(normalisers.empty() ? net_counts
                                                         : net_counts / normalisers.at(i));
    }
    const ReplicateGroup* basal = nullptr;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        add_statistics(groups[g], net[g]);
        if (groups[g].basal) {
            // The pointer stays valid because no group is added after this.
            basal = &groups[g];
        }
    }
    add_folds(groups, basal);
    return groups;
}

}  // namespace vorn
