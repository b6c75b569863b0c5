// The counter export reader on the fuzzer's bytes in memory. The first two bytes pick the
// options (delimiter, decimal mark, how the blank and the basal level are given; the layout,
// the wells' order, a numbered counts column, a rename, a plate map); whatever export is
// accepted must give an assay that VORN can store: at most 100 samples with usable counts,
// whose results file reads back as the assay as stored. With a plate map, a form feed ends
// the export and the bytes after it are the map (else a map of three wells), so that maps
// are fuzzed as well. The seed corpus holds each layout and both kinds of map.
//
// Built twice (fuzz/CMakeLists.txt), run side by side by scripts/fuzz.sh. fuzz_counter_export
// is guided by the reader's edges alone (-use_counters=0): its inputs stay short, so it tries
// many of them, and it reaches as many branches in a minute as with hit counts.
// fuzz_counter_export_tables (VORN_TABLE_SIZE_FEATURES) keeps libFuzzer's hit counts and is
// told besides how many samples an accepted export held, so that it keeps inputs of ever more
// samples and grows tables up to VORN's limits and past them.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/counter_export.h"
#include "core/results_format.h"

namespace {

// Each option has bits of its own, so that a seed's two bytes mean what they were chosen for:
// choice bits 0-2 the delimiter, 3 and 7 the decimal mark, 4 the blank, 5 the basal level,
// 6 the columns by name; more bits 0-2 the layout, then the wells' order, a numbered counts
// column, a rename and a plate map.
vorn::ExportOptions options_of(std::uint8_t choice, std::uint8_t more) {
    vorn::ExportOptions options;
    options.delimiter = static_cast<vorn::ExportDelimiter>((choice & 0x07) % 5);
    options.decimal =
        static_cast<vorn::ExportDecimal>((((choice >> 3) & 0x01) | ((choice >> 6) & 0x02)) % 3);
    if (choice & 0x10) {
        options.blank_sample = "b";
    } else {
        options.blank_cpm = 40.0;
    }
    options.basal = (choice & 0x20) ? "a" : "1";
    if (choice & 0x40) {
        options.cpm_column = "counts";
        options.name_column = "well";
    }
    options.layout = static_cast<vorn::ExportLayout>((more & 0x07) % 5);
    options.column_order = (more & 0x08) != 0;
    if (more & 0x10) {
        options.cpm_column = "2";
    }
    if (more & 0x20) {
        options.renames = {{"a", "b"}};
    }
    if (more & 0x40) {
        options.plate_map = "Well,Name\nA1,a\nA02,b\nB1,b\n";
        options.plate_map_name = "map.csv";
    }
    return options;
}

// The options of each pair of option bytes, made once: building and freeing the strings of
// a fresh set on every run would cost the fuzzer as much as a short export's reading.
const vorn::ExportOptions& cached_options(std::uint8_t choice, std::uint8_t more) {
    static std::unique_ptr<vorn::ExportOptions> made[256 * 256];
    std::unique_ptr<vorn::ExportOptions>& options = made[choice * 256 + more];
    if (!options) {
        options = std::make_unique<vorn::ExportOptions>(options_of(choice, more));
    }
    return *options;
}

#ifdef VORN_TABLE_SIZE_FEATURES
// Features of libFuzzer's own kind (its "extra counters", cleared before every run): one for
// each number of samples an accepted export had, one for each power of two of the notes it
// gave, one for each power of two of the line a refusal names (how far the reader got).
extern "C" {
__attribute__((used, section("__libfuzzer_extra_counters"))) std::uint8_t vorn_table_sizes[3][256];
}

void count_table_size(const vorn::Parsed<vorn::CounterExport>& parsed) {
    if (!parsed.ok()) {
        const auto line = static_cast<std::size_t>(std::max(parsed.error.line, 0));
        vorn_table_sizes[0][std::bit_width(line)] = 1;
        return;
    }
    vorn_table_sizes[1][std::min<std::size_t>(parsed.value->assay.samples.size(), 255)] = 1;
    vorn_table_sizes[2][std::bit_width(parsed.value->notes.size())] = 1;
}
#else
void count_table_size(const vorn::Parsed<vorn::CounterExport>&) {}
#endif

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const vorn::ExportOptions* options = &cached_options(data[0], data[1]);
    vorn::ExportOptions with_map;
    // Only runs with a plate map look for the form feed: the others leave the bytes as they are.
    if (const std::size_t form_feed =
            options->plate_map ? bytes.find('\f') : std::string_view::npos;
        form_feed != std::string_view::npos) {
        with_map = *options;
        with_map.plate_map = std::string(bytes.substr(form_feed + 1));
        bytes = bytes.substr(0, form_feed);
        options = &with_map;
    }
    const auto parsed = vorn::read_counter_export(bytes, "export", *options);
    count_table_size(parsed);
    if (!parsed.ok()) {
        return 0;
    }
    const vorn::Assay& assay = parsed.value->assay;
    if (assay.samples.empty() || assay.samples.size() > vorn::kMaxSamples) {
        fault("an accepted table holds no samples or more than 100");
    }
    for (const vorn::Sample& sample : assay.samples) {
        if (!(sample.initial_cpm > 0.0) || sample.initial_cpm > vorn::kMaxCounts) {
            fault("an accepted table holds counts that are not above 0 and at most 220000");
        }
    }
    if (assay.basal_level < 1 || assay.basal_level > static_cast<int>(assay.samples.size())) {
        fault("the basal level names no sample");
    }
    const std::string file = vorn::write_results_file(assay, "FUZZ.VRF");
    const auto again = vorn::read_results_file(file, "FUZZ.VRF");
    if (!again.ok()) {
        fault("the results file written cannot be read");
    }
    if (!(*again.value == vorn::as_stored(assay))) {
        fault("the results file written reads back as another assay");
    }
    if (again.value->samples.size() != assay.samples.size()) {
        fault("the results file written lost samples");
    }
    return 0;
}
