// The results-file reader on the fuzzer's bytes in memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/results_format.h"
#include "round_trip.h"

// An input the reader refuses ends quietly inside check_round_trip; only a value that was accepted
// is written, read again and compared with as_stored of itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string name = "FUZZ.VRF";
    check_round_trip(
        vorn::read_results_file(bytes, name),
        [&](const std::string& text) { return vorn::read_results_file(text, name); },
        [&](const vorn::Assay& assay) { return vorn::write_results_file(assay, name); },
        [](const vorn::Assay& assay) { return vorn::as_stored(assay); });
    return 0;
}
