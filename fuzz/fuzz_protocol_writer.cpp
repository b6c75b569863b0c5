// The protocol file writer first: a protocol built from the fuzzer's bytes is written, read
// back and compared with the protocol as its file must give it back.
#include <cstddef>
#include <cstdint>

#include "core/protocol_format.h"
#include "writer_first.h"

namespace {

vorn::Protocol fuzzed_protocol(FuzzedDataProvider& data) {
    vorn::Protocol protocol;
    protocol.cell_line = fuzzed_text(data, 24);
    protocol.target = fuzzed_text(data, 24);
    protocol.basal_level = data.ConsumeIntegral<int>();
    const int names = data.ConsumeIntegralInRange(0, vorn::kMaxSamples + 5);
    for (int i = 0; i < names; ++i) {
        protocol.names.push_back(fuzzed_text(data, 30));
    }
    return protocol;
}

// The protocol as its file gives it back: the names up to one that ends the list (which is
// then the end line read), at most 100, else the end line the writer puts after them.
vorn::Protocol expected_protocol(const vorn::Protocol& built) {
    vorn::Protocol expected;
    expected.cell_line = expected_text(built.cell_line, vorn::kCellLineLength);
    expected.target = expected_text(built.target, vorn::kTargetLength);
    expected.basal_level = built.basal_level;
    expected.end_line = "ENDHERE";
    for (const std::string& name : built.names) {
        if (expected.names.size() == vorn::kMaxSamples) {
            break;
        }
        if (ends_a_list(name)) {
            expected.end_line = expected_text(name, vorn::kNameLength);  // as it was read
            break;
        }
        expected.names.push_back(expected_text(name, vorn::kNameLength));
    }
    expected.names_in_file = static_cast<int>(expected.names.size());
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const vorn::Protocol built = fuzzed_protocol(data);
    const vorn::Parsed<vorn::Protocol> read =
        vorn::read_protocol_file(vorn::write_protocol_file(built, "FUZZ.VRP"), "FUZZ.VRP");
    if (!read.ok()) {
        writer_first_failure("the protocol file written cannot be read");
    }
    if (!(*read.value == expected_protocol(built))) {
        writer_first_failure("the protocol file written reads back as another protocol");
    }
    return 0;
}
