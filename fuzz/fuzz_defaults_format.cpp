// The defaults-file reader on the fuzzer's bytes in memory. Volumes are written with no
// decimals, so the settings read back are the file's with whole volumes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/defaults_format.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_round_trip(
        vorn::read_defaults_file(bytes),
        [](const std::string& text) { return vorn::read_defaults_file(text); },
        [](const vorn::Settings& settings) { return vorn::write_defaults_file(settings); },
        [](const vorn::Settings& settings) {
            return vorn::Settings{std::nearbyint(settings.added), std::nearbyint(settings.removed),
                                  settings.background_color};
        });
    return 0;
}
