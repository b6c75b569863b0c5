// Normalisation: each sample's net counts divided by its normaliser (its beta-galactosidase
// activity, or its lysate's protein) before replicates are pooled, so that folds compare
// activities per unit of the co-transfected control rather than raw counts.
//
// The normalisers come from a table (any delimiter, a decimal point or comma, a header row)
// with the columns `entry,value` when one results file is given, or `file,entry,value`,
// `file` being a results file as given on the command line or its base name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/assay.h"

namespace vorn {

// One row of a normalisation table.
struct NormaliserRow {
    int line = 0;      // the table's line, from 1
    std::string file;  // as the table writes it; empty in a table without a file column
    int entry = 0;     // the sample's entry number, from 1
    double value = 0;  // above 0
};

struct NormalisationTable {
    std::string name;  // the table's file, as given on the command line
    bool has_file_column = false;
    int header_line = 0;  // where the column names stand
    int end_line = 0;     // the line after the table's last one (for a sample it lacks)
    std::vector<NormaliserRow> rows;
};

// Reads the table: its column names (`file`, `entry`, `value`, in any order and any case;
// other columns are ignored), an entry number from 1 to 100 and a number above 0 in every
// row. A fault (a missing column, an entry or value that is empty or no such number) is a
// FileError naming the table and its line.
Parsed<NormalisationTable> read_normalisation_table(std::string_view bytes,
                                                    const std::string& table_name);

// A results file to normalise: its name as given on the command line and how many samples
// its list holds.
struct NormalisedFile {
    std::string file;
    std::size_t samples = 0;
};

// The normalisers of one results file: one value per sample of its list, entry 1 first.
// Empty means "not normalised" wherever VORN takes them.
using SampleNormalisers = std::vector<double>;

// The normalisers of every file, in the order of `files`, or the fault naming the table's
// line: a table without a file column for more than one file, a row whose file is none of
// `files` (or whose base name fits two of them), an entry the file does not have, an entry
// given twice, or a sample with no row (named at the table's end line).
Parsed<std::vector<SampleNormalisers>> match_normalisers(const NormalisationTable& table,
                                                         const std::vector<NormalisedFile>& files);
// The same, with each file's samples' net counts (one list per file): a value that would make
// them too large for a number (a value too near 0) is refused at its line too.
Parsed<std::vector<SampleNormalisers>> match_normalisers(
    const NormalisationTable& table, const std::vector<NormalisedFile>& files,
    const std::vector<std::vector<double>>& net_counts);

// "normalised by TABLE": what every normalised output says about it.
std::string describe_normalisation(const std::string& table_name);

// The last part of a path: the name the full-screen program knows a file by, and the name a
// table's file column gives a results file by.
std::string base_name(const std::string& path);

}  // namespace vorn
