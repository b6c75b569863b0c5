// The commands and their options, as the command line gives them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/commands.h"

namespace commands {

struct VolumeOptions {
    std::optional<int> added;
    std::optional<int> removed;
};

// vorn report / vorn summary
struct TableOptions {
    std::string format = "text";  // text, csv or json
    VolumeOptions volumes;
    std::string output = "-";
    bool force = false;  // replace an existing results, protocol or defaults file
    std::vector<std::string> files;
    std::optional<std::string> normalise;  // the normalisation table (summary only)
};

struct ImportOptions {
    std::optional<std::string> protocol;
    std::optional<std::string> cell_line;
    std::optional<std::string> target;
    std::optional<double> blank;
    std::optional<std::string> blank_sample;
    std::optional<std::string> basal;
    std::optional<std::string> name_column;
    std::optional<std::string> cpm_column;
    std::string delimiter = "auto";
    std::string decimal = "auto";
    std::string layout = "auto";
    std::string order = "rows";
    std::optional<std::string> plate_map;
    std::vector<std::string> renames;  // OLD=NEW
    bool force = false;
    std::string output;
    std::string input;
};

// The sides of a chart, in pixels: a thumbnail at the least, a poster at the most (a PNG of
// 8000 x 8000 pixels takes 256 MB while it is drawn).
constexpr int kLeastChartSide = 100;
constexpr int kMostChartSide = 8000;

struct ChartOptions {
    bool summary = false;
    bool experiment = false;
    std::optional<std::string> error;  // sem, sd or ci95 (--experiment only)
    bool log = false;                  // a log2 axis
    std::optional<std::string> normalise;
    std::optional<int> width;  // of the drawing, in pixels
    std::optional<int> height;
    VolumeOptions volumes;
    bool force = false;  // replace an existing results, protocol or defaults file
    std::string output;
    std::vector<std::string> inputs;  // one results file, or the experiment's files
};

struct ExperimentOptions {
    std::string format = "text";  // text, csv or json
    std::optional<std::string> normalise;
    bool per_file = false;
    VolumeOptions volumes;
    std::string output = "-";
    bool force = false;  // replace an existing results, protocol or defaults file
    std::vector<std::string> files;
};

// Each returns the exit status; a failure may also end it by throwing CommandFailure.
int run_report(CommandIo& io, const TableOptions& options);
int run_summary(CommandIo& io, const TableOptions& options);
int run_import(CommandIo& io, const ImportOptions& options);
int run_chart(CommandIo& io, const ChartOptions& options);
int run_experiment(CommandIo& io, const ExperimentOptions& options);

}  // namespace commands
