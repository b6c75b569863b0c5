// A scintillation counter's export read as an assay, so that it can be written as a results
// file: a table of one row per sample (delimited or in fixed-width columns, usually after a
// few lines of run information), a plate grid of wells, or one block of key/value lines per
// sample.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/assay.h"
#include "core/text_table.h"

namespace vorn {

enum class ExportLayout { kAuto, kRows, kGrid, kBlocks, kFixed };

// How to read the export. Texts given here are UTF-8, as typed on a command line.
struct ExportOptions {
    ExportLayout layout = ExportLayout::kAuto;
    ExportDelimiter delimiter = ExportDelimiter::kAuto;
    ExportDecimal decimal = ExportDecimal::kAuto;
    // The counts column (or key); empty for the first of CPM (or counts per minute), CPMA,
    // CCPM1, CPM1. Digits only: the N-th column of a row table.
    std::string cpm_column;
    // The names column (or key); empty for SAMPLE, NAME or SAMPLE NAME, then a position.
    std::string name_column;
    // The wells of a plate grid taken column by column (A1, B1, ...) instead of row by row.
    bool column_order = false;
    // A plate map's bytes and its file's name: the names of the wells of a plate grid.
    std::optional<std::string> plate_map;
    std::string plate_map_name;
    // Names of the export given others (old, new), before any name is made to fit.
    std::vector<std::pair<std::string, std::string>> renames;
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

// What reading the export found worth saying (a row skipped, a name cut), by line (0: none).
struct ExportNote {
    int line = 0;
    std::string what;
};

struct CounterExport {
    Assay assay;  // names, cell line and target as code page 437, as VORN's files hold them
    std::vector<ExportNote> notes;
};

// Reads the export's bytes. Counts must be numbers above 0 and at most 220000, names must
// stay different once made to fit a results file, and there may be at most 100 samples;
// anything else is an error naming the line and, where one helps, the option that helps.
Parsed<CounterExport> read_counter_export(std::string_view bytes, const std::string& file_name,
                                          const ExportOptions& options);

}  // namespace vorn
