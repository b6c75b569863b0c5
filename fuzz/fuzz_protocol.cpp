// The protocol preview under arbitrary bytes, and a protocol loaded from it.
#include "entry/entry.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScriptedConsole console;
    // Load it: ENTER in the chooser, then ENTER at every prompt the protocol leads to.
    for (int i = 0; i < 110; ++i) {
        console.enter();
    }
    fuzz_one_file("FUZZ.VRP", data, size, console, [] {
        peek_in("FUZZ.VRP");
        load_protocol();
    });
    return 0;
}
