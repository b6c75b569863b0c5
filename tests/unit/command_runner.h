// Runs a batch command in the test's process, as "vorn ARGUMENTS..." would, with its
// standard input given and both output streams caught.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "core/assay.h"
#include "core/results_format.h"
#include "support/harness.h"

struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline CommandRun run_vorn(const std::vector<std::string>& arguments,
                           const std::string& input = "") {
    std::ostringstream out;
    std::ostringstream err;
    CommandIo io{out, err, [&](std::string& bytes) {
                     bytes = input;
                     return true;
                 }};
    CommandRun run;
    run.status = run_command_line(arguments, io);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The worked example of the calculation: blank 40, basal 200, induced 680, low 24 and half
// 120, basal level 1 (with 500 and 400 microliters: factor 1.25, corrected blank 50).
inline vorn::Assay worked_example_assay() {
    vorn::Assay assay;
    assay.cell_line = "HeLa";
    assay.target = "CMV-CAT";
    assay.blank_cpm = 40.0;
    assay.basal_level = 1;
    assay.samples = {{"basal", 200.0}, {"induced", 680.0}, {"low", 24.0}, {"half", 120.0}};
    return assay;
}

// Writes the assay as the results file `name` in the current directory.
inline void write_results(const std::string& name, const vorn::Assay& assay) {
    write_file(name, vorn::write_results_file(assay, name));
}
