// The results-file loader under arbitrary bytes: the file is chosen in the file chooser
// and loaded, then shown and printed, so that every reader of the loaded data set runs.
#include <string>

#include "calc/calc.h"
#include "files/results_files.h"
#include "fuzz_support.h"
#include "reports/reports.h"
#include "support/memory_printer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScriptedConsole console;
    console.enter();                    // the only file in the chooser
    console.repeat_down(101).escape();  // the results view, scrolled to its end
    console.repeat_down(101).escape();  // the counts review
    std::string printed;
    printer_print_into(&printed);
    fuzz_one_file("FUZZ.VRF", data, size, console, [] {
        load_file();
        send_to_display();
        while (display_initial() == 1) {
        }
        send_to_printer();
    });
    printer_print_into(nullptr);
    return 0;
}
