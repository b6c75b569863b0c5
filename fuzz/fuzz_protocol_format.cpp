// The protocol-file reader on the fuzzer's bytes in memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/protocol_format.h"
#include "round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view copies nothing and needs no closing NUL, so NUL bytes inside the input reach the
    // reader.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string name = "FUZZ.VRP";
    // Both reads and the write take the same name, so a difference found can only come from the
    // contents, not from the name.
    check_round_trip(
        vorn::read_protocol_file(bytes, name),
        [&](const std::string& text) { return vorn::read_protocol_file(text, name); },
        [&](const vorn::Protocol& protocol) { return vorn::write_protocol_file(protocol, name); },
        [](const vorn::Protocol& protocol) { return vorn::as_stored(protocol); });
    return 0;
}
