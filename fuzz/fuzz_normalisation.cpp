// A normalisation table on the fuzzer's bytes, matched to two results files whose lists are
// as long as the first two bytes say, then an experiment pooled with the normalisers found.
// Whatever is accepted must be usable: every normaliser a finite number above 0, one per
// sample, and statistics that are finite, with p values between 0 and 1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/experiment.h"
#include "core/normalisation.h"

namespace {

// abort() ends the process on a signal, which libFuzzer reports as a crash and keeps the input
// for; a plain return would let the broken result pass unnoticed.
[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Builds a results file without touching the disk, the same one for the same seed and length.
// Counts run from 20 to 2019, so some can fall below the blank of 40: seed 0 gives 20 for the
// first sample and 121 for the second. The names repeat every three samples, which makes replicate
// groups, and the first sample is a "ctrl", the basal entry.
vorn::ExperimentFile file_of(const std::string& name, std::size_t samples, std::uint8_t seed) {
    vorn::Assay assay;
    assay.blank_cpm = 40.0;
    assay.basal_level = 1;
    for (std::size_t i = 0; i < samples; ++i) {
        const double counts = 20.0 + static_cast<double>((seed * 37 + i * 101) % 2000);
        assay.samples.push_back({i % 3 == 0 ? "ctrl" : (i % 3 == 1 ? "a" : "b"), counts});
    }
    return vorn::ExperimentFile{name, assay, vorn::calculate_folds(assay, vorn::Settings{})};
}

// An absent statistic passes. The finiteness test comes first because a NaN would slip through
// both range comparisons.
void check(const std::optional<double>& value, bool is_p) {
    if (value && (!std::isfinite(*value) || (is_p && (*value < 0.0 || *value > 1.0)))) {
        fault("a statistic is not finite, or a p value not between 0 and 1");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // Each byte gives a length from 1 to 100, so no list is empty: 0 gives 1 and 255 gives 56. The
    // same names, lengths and order are used for the pooled files below.
    const std::vector<vorn::NormalisedFile> files = {{"exp1.vrf", 1u + data[0] % 100u},
                                                     {"runs/exp2.vrf", 1u + data[1] % 100u}};
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    const vorn::Parsed<vorn::NormalisationTable> table =
        vorn::read_normalisation_table(bytes, "table.csv");
    if (!table.ok()) {
        return 0;
    }
    for (const vorn::NormaliserRow& row : table.value->rows) {
        // Written as !(value > 0) rather than value <= 0 so that a NaN is caught too.
        if (!(row.value > 0.0) || !std::isfinite(row.value) || row.entry < 1 || row.entry > 100) {
            fault("a row was accepted with an unusable entry or value");
        }
    }
    const auto matched = vorn::match_normalisers(*table.value, files);
    if (!matched.ok()) {
        return 0;
    }
    for (std::size_t f = 0; f < files.size(); ++f) {
        if ((*matched.value)[f].size() != files[f].samples) {
            fault("the normalisers do not fit the samples");
        }
    }
    const vorn::ExperimentOutcome pooled =
        vorn::pool_experiment({file_of("exp1.vrf", files[0].samples, data[0]),
                               file_of("runs/exp2.vrf", files[1].samples, data[1])},
                              *matched.value);
    if (!pooled.ok()) {
        return 0;
    }
    for (const vorn::ExperimentGroup& group : pooled.experiment->groups) {
        check(group.mean_fold, false);
        check(group.sd_fold, false);
        check(group.geo_mean_fold, false);
        check(group.ci95_low, false);
        check(group.ci95_high, false);
        check(group.p, true);
        check(group.p_holm, true);
        // Holm's adjustment multiplies a p by at least 1, so it can only raise it: the smallest of
        // three, 0.01, becomes 0.03. A p without its adjusted value is a fault as well.
        if (group.p && (!group.p_holm || *group.p_holm < *group.p)) {
            fault("a Holm-adjusted p below its p");
        }
    }
    return 0;
}
