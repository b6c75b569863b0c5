// The defaults file writer first: settings built from the fuzzer's bytes are written and
// read back. The file must be readable exactly when its volumes, as written, fit their
// four characters and make a correction factor, and then give back the settings as written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/defaults_format.h"
#include "writer_first.h"

namespace {

// A volume as VORN can hold one: a whole number from the dialog, or what a field of at
// most four characters of a defaults file reads as ("12.5", ".75", "-3").
double fuzzed_volume(FuzzedDataProvider& data) {
    if (data.ConsumeBool()) {
        return static_cast<double>(data.ConsumeIntegralInRange(-999, 9999));
    }
    const int tenths = data.ConsumeIntegralInRange(-99, 9999);
    return tenths / 10.0;
}

// "%0.f" of the volume in the C locale.
std::string written_volume(double volume) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", volume);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    vorn::Settings built;
    built.added = fuzzed_volume(data);
    built.removed = fuzzed_volume(data);
    built.background_color = data.ConsumeIntegralInRange(0, 9);

    const vorn::Parsed<vorn::Settings> read =
        vorn::read_defaults_file(vorn::write_defaults_file(built));
    const double added = printed_and_read(built.added, 0);
    const double removed = printed_and_read(built.removed, 0);
    const bool readable = written_volume(built.added).size() <= 4 &&
                          written_volume(built.removed).size() <= 4 && removed > 0.0 &&
                          added > removed;
    if (read.ok() != readable) {
        writer_first_failure(readable ? "the defaults file written cannot be read"
                                      : "a defaults file that must be refused was read");
    }
    if (readable) {
        vorn::Settings expected;
        expected.added = added;
        expected.removed = removed;
        expected.background_color = built.background_color;
        if (!(*read.value == expected)) {
            writer_first_failure("the defaults file written reads back as other settings");
        }
    }
    return 0;
}
