// The defaults-file reader under arbitrary bytes.
#include <cstdlib>

#include "fuzz_support.h"
#include "settings/settings.h"
#include "shell/dataset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScriptedConsole console;
    fuzz_one_file("defaults.vrn", data, size, console, [] {
        set_defaults();
        // Accepted settings must be usable: no division by zero in the calculation, and a
        // colour the console can show.
        if (!(ds.t_removed > 0.0) || !(ds.t_added > ds.t_removed) || ds.background_color < 0 ||
            ds.background_color > 9) {
            std::abort();
        }
    });
    return 0;
}
