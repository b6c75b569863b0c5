// vorn summary: the replicate groups of one or more results files, with the mean, SD, SEM and
// CV of their net counts and the fold over the basal group with its SD.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "commands/command_list.h"
#include "commands/command_support.h"
#include "commands/normalisation_support.h"
#include "core/decimal.h"
#include "core/fold_calculation.h"
#include "core/replicates.h"
#include "core/text_columns.h"

namespace commands {

namespace {

constexpr auto kLeft = vorn::CellAlignment::kLeft;
constexpr auto kRight = vorn::CellAlignment::kRight;

// The text table's columns: a group's name (up to 15 characters), its n (up to 100), net
// counts up to 999999.99 (220000 counts at the built-in volumes are about 275000 net), a CV
// and folds below 1000. With the basal mark a row is 78 characters; a larger value widens
// its own row.
const std::vector<vorn::TableColumn> kTextColumns = {
    {15, kLeft}, {3, kRight}, {9, kRight}, {9, kRight},
    {9, kRight}, {6, kRight}, {6, kRight}, {7, kRight},
};
const std::vector<std::string> kTextHeadings = {"Group", "n",    "Mean net", "SD",
                                                "SEM",   "CV %", "Fold",     "Fold SD"};

// Each file's normalisers, by its name as given (a file given twice has the same ones).
struct Normalisation {
    std::optional<std::string> table;
    std::map<std::string, vorn::SampleNormalisers> of_file;

    std::vector<vorn::ReplicateGroup> groups_of(const WorkedFile& worked) const {
        const auto found = of_file.find(worked.file);
        return vorn::replicate_groups(
            worked.assay, worked.results,
            found == of_file.end() ? vorn::SampleNormalisers{} : found->second);
    }
};

void append_text(std::string& out, const WorkedFile& worked, const Volumes& volumes,
                 const Normalisation& normalisation) {
    std::vector<vorn::HeadingPiece> heading = {
        {file_name_text(worked.file), ": "},
        {utf8(worked.assay.cell_line) + " \u00B7 " + utf8(worked.assay.target), ", "},
        {describe_volumes(volumes), ""},
    };
    if (normalisation.table) {
        heading.back().separator = ", ";
        heading.push_back({describe_normalisation(normalisation.table), ""});
    }
    out += vorn::heading_lines(heading);
    out += vorn::table_line(kTextColumns, kTextHeadings) + "\n";
    for (const vorn::ReplicateGroup& group : normalisation.groups_of(worked)) {
        const std::vector<std::string> cells = {
            utf8(group.name),
            std::to_string(group.entries.size()),
            two_decimals(group.mean_net),
            two_decimals(group.sd_net),
            two_decimals(group.sem_net),
            two_decimals(group.cv_percent),
            two_decimals(group.fold),
            two_decimals(group.fold_sd),
        };
        out += vorn::table_line(kTextColumns, cells) + (group.basal ? "  basal\n" : "\n");
    }
    out += '\n';
}

void append_csv(std::string& out, const WorkedFile& worked, const Normalisation& normalisation) {
    for (const vorn::ReplicateGroup& group : normalisation.groups_of(worked)) {
        out += csv_text(file_name_text(worked.file)) + ',' + csv_text(utf8(group.name)) + ',' +
               std::to_string(group.entries.size()) + ',' + number(group.mean_net) + ',' +
               csv_number(group.sd_net) + ',' + csv_number(group.sem_net) + ',' +
               csv_number(group.cv_percent) + ',' + number(group.fold) + ',' +
               number(group.fold_sd) + (group.basal ? ",1\n" : ",0\n");
    }
}

void append_json_groups(std::string& out, const WorkedFile& worked,
                        const Normalisation& normalisation) {
    const std::vector<vorn::ReplicateGroup> groups = normalisation.groups_of(worked);
    out += ",\n    \"normalised_by\": " + (normalisation.table
                                               ? json_text(file_name_text(*normalisation.table))
                                               : std::string("null"));
    out += ",\n    \"groups\": [";
    bool first = true;
    // Each piece is appended on its own (no joined temporaries): a summary of many files
    // writes hundreds of thousands of groups.
    for (const vorn::ReplicateGroup& group : groups) {
        out += first ? "\n" : ",\n";
        first = false;
        out += "      {\"name\": ";
        out += json_text(utf8(group.name));
        out += ", \"n\": ";
        out += std::to_string(group.entries.size());
        out += ", \"entries\": [";
        for (std::size_t i = 0; i < group.entries.size(); ++i) {
            out += i == 0 ? "" : ", ";
            out += std::to_string(group.entries[i]);
        }
        out += "], \"mean_net\": ";
        out += number(group.mean_net);
        out += ", \"sd_net\": ";
        out += json_number(group.sd_net);
        out += ", \"sem_net\": ";
        out += json_number(group.sem_net);
        out += ", \"cv_percent\": ";
        out += json_number(group.cv_percent);
        out += ", \"fold\": ";
        out += number(group.fold);
        out += ", \"fold_sd\": ";
        out += number(group.fold_sd);
        out += group.basal ? ", \"basal\": true}" : ", \"basal\": false}";
    }
    out += groups.empty() ? "]" : "\n    ]";
}

// The normalisers of every file, read before any output. The files are read here and again
// for the output, so standard input is kept for the second reading.
Normalisation read_normalisation(CommandIo& io, const TableOptions& options,
                                 const Volumes& volumes) {
    Normalisation normalisation;
    if (!options.normalise) {
        return normalisation;
    }
    normalisation.table = options.normalise;
    const std::vector<WorkedFile> worked = read_worked_files(io, options.files, volumes);
    const std::vector<vorn::SampleNormalisers> normalisers =
        read_normalisers(io, options.normalise, worked);
    for (std::size_t i = 0; i < worked.size(); ++i) {
        normalisation.of_file.emplace(worked[i].file, normalisers[i]);
        // Normalised means can still outgrow a number (a basal group divided by a huge
        // value makes every fold over it huge): refused before anything is written.
        for (const vorn::ReplicateGroup& group : normalisation.groups_of(worked[i])) {
            const bool finite = std::isfinite(group.mean_net) && std::isfinite(group.fold) &&
                                std::isfinite(group.fold_sd) &&
                                std::isfinite(group.sd_net.value_or(0.0)) &&
                                std::isfinite(group.cv_percent.value_or(0.0));
            if (!finite) {
                fail(io, kExitDataError,
                     worked[i].file + ": the normalised counts of group \"" + utf8(group.name) +
                         "\" are too large to compute (are the values of " + *options.normalise +
                         " right?)");
            }
        }
    }
    return normalisation;
}

}  // namespace

int run_summary(CommandIo& io, const TableOptions& options) {
    check_one_standard_input(io, options.normalise, options.files);
    const Volumes volumes = choose_volumes(io, options.volumes.added, options.volumes.removed);
    // Standard input read once, and given again to the second reading of the files.
    std::optional<std::string> standard_input;
    CommandIo input_kept{io.out, io.err, [&](std::string& bytes) {
                             if (!standard_input) {
                                 std::string read;
                                 if (!io.read_input(read)) {
                                     return false;
                                 }
                                 standard_input = std::move(read);
                             }
                             bytes = *standard_input;
                             return true;
                         }};
    const Normalisation normalisation = read_normalisation(input_kept, options, volumes);
    if (options.format == "csv") {
        // The columns hold no volumes: standard error says which were used.
        note(io, describe_volumes(volumes) +
                     (normalisation.table ? ", " + describe_normalisation(normalisation.table)
                                          : std::string()));
    }
    TableWriter writer;
    writer.csv_header = "file,name,n,mean_net,sd_net,sem_net,cv_percent,fold,fold_sd,basal\n";
    writer.text = [&](std::string& out, const WorkedFile& worked) {
        append_text(out, worked, volumes, normalisation);
    };
    writer.csv = [&](std::string& out, const WorkedFile& worked) {
        append_csv(out, worked, normalisation);
    };
    writer.json_list = [&](std::string& out, const WorkedFile& worked) {
        append_json_groups(out, worked, normalisation);
    };
    write_tables(input_kept, options, volumes, writer);
    return kExitDone;
}

}  // namespace commands
