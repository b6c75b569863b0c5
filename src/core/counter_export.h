// A scintillation counter's export (a delimited table, usually after a few lines of run
// information) read as an assay, so that it can be written as a results file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assay.h"
#include "core/text_table.h"

namespace vorn {

// How to read the table. Texts given here are UTF-8, as typed on a command line.
struct ExportOptions {
    ExportDelimiter delimiter = ExportDelimiter::kAuto;
    ExportDecimal decimal = ExportDecimal::kAuto;
    // The counts column; empty for the first of CPM, CPMA, CCPM1, CPM1.
    std::string cpm_column;
    // The names column; empty for SAMPLE, NAME or SAMPLE NAME, then a position column.
    std::string name_column;
    // Names (in row order), cell line, target and basal level of a protocol file.
    std::optional<Protocol> protocol;
    std::optional<std::string> cell_line;
    std::optional<std::string> target;
    // The blank: its counts, or the name of the rows that hold it.
    std::optional<double> blank_cpm;
    std::optional<std::string> blank_sample;
    // The basal level: an entry number, or the name of the first sample with it; without
    // one, the protocol's.
    std::optional<std::string> basal;
};

// What reading the table found worth saying (a row skipped, a name cut), by line.
struct ExportNote {
    int line = 0;
    std::string what;
};

struct CounterExport {
    Assay assay;  // names, cell line and target as code page 437, as VORN's files hold them
    std::vector<ExportNote> notes;
};

// Reads the export's bytes. The header row is the first line holding the counts column; the
// table ends at the first empty line or a line with fewer fields than the header. Counts
// must be numbers above 0 and at most 220000, and there may be at most 100 samples; anything
// else is an error naming the line.
Parsed<CounterExport> read_counter_export(std::string_view bytes, const std::string& file_name,
                                          const ExportOptions& options);

}  // namespace vorn
