// The results file writer first: an assay built from the fuzzer's bytes is written, read
// back and compared with the assay as its file must give it back.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/results_format.h"
#include "writer_first.h"

namespace {

// Counts as VORN holds them (typed, edited, imported or loaded): any number below 1e12 in
// size, with up to nine decimals, the markers 0.33 and 0.66 and 0 among them.
double fuzzed_counts(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return 0.0;
        case 1:
            return vorn::kUnusableCounts;
        case 2:
            return vorn::kTooManyCounts;
        case 3:
            return data.ConsumeFloatingPointInRange(-1e-6, 1e-6);  // around the end marker
        default: {
            const double whole = static_cast<double>(
                data.ConsumeIntegralInRange<long long>(-999999999999LL, 999999999999LL));
            const double fraction = data.ConsumeIntegralInRange(0, 999999999) / 1e9;
            return whole + fraction;
        }
    }
}

vorn::Assay fuzzed_assay(FuzzedDataProvider& data) {
    vorn::Assay assay;
    assay.cell_line = fuzzed_text(data, 24);
    assay.target = fuzzed_text(data, 24);
    assay.blank_cpm = fuzzed_counts(data);
    assay.basal_level = data.ConsumeIntegral<int>();
    const int samples = data.ConsumeIntegralInRange(0, vorn::kMaxSamples + 5);
    for (int i = 0; i < samples; ++i) {
        vorn::Sample sample;
        sample.name = fuzzed_text(data, 30);
        sample.initial_cpm = fuzzed_counts(data);
        assay.samples.push_back(sample);
    }
    return assay;
}

// The assay as its file gives it back: numbers as "%f" writes them, the list up to a count
// written as 0 or a name that ends it, at most 100 samples.
vorn::Assay expected_assay(const vorn::Assay& built) {
    vorn::Assay expected;
    expected.cell_line = expected_text(built.cell_line, vorn::kCellLineLength);
    expected.target = expected_text(built.target, vorn::kTargetLength);
    expected.blank_cpm = printed_and_read(built.blank_cpm, 6);
    expected.basal_level = built.basal_level;
    for (const vorn::Sample& sample : built.samples) {
        const double counts = printed_and_read(sample.initial_cpm, 6);
        if (expected.samples.size() == vorn::kMaxSamples || counts == 0.0 ||
            ends_a_list(sample.name)) {
            break;
        }
        expected.samples.push_back({expected_text(sample.name, vorn::kNameLength), counts});
    }
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const vorn::Assay built = fuzzed_assay(data);
    const vorn::Parsed<vorn::Assay> read =
        vorn::read_results_file(vorn::write_results_file(built, "FUZZ.VRF"), "FUZZ.VRF");
    if (!read.ok()) {
        writer_first_failure("the results file written cannot be read");
    }
    const vorn::Assay expected = expected_assay(built);
    if (!(*read.value == expected)) {
        writer_first_failure("the results file written reads back as another assay");
    }
    return 0;
}
