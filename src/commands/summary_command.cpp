// vorn summary: the replicate groups of one or more results files, with the mean, SD, SEM and
// CV of their net counts and the fold over the basal group with its SD.
#include <string>
#include <vector>

#include "commands/command_list.h"
#include "commands/command_support.h"
#include "core/decimal.h"
#include "core/dos_text.h"
#include "core/fold_calculation.h"
#include "core/replicates.h"
#include "core/text_encoding.h"

namespace commands {

namespace {

std::string csv_number(const std::optional<double>& value) {
    return value ? number(*value) : "";
}

std::string json_number(const std::optional<double>& value) {
    return value ? number(*value) : "null";
}

// A text padded with blanks to `width` characters (not bytes: names may hold letters such
// as ä, two bytes in UTF-8).
std::string padded(const std::string& text, std::size_t width) {
    const std::size_t characters = vorn::utf8_length(text);
    return characters >= width ? text : text + std::string(width - characters, ' ');
}

// A value with two decimals right-aligned in `width` columns after a blank, or "-" there
// when there is none.
std::string column(const std::optional<double>& value, int width) {
    const auto columns = static_cast<std::size_t>(width);
    return " " + vorn::right_aligned(value ? vorn::fixed_decimals(*value, 2) : "-", columns);
}

std::vector<vorn::ReplicateGroup> groups_of(const WorkedFile& worked) {
    return vorn::replicate_groups(worked.assay, worked.results);
}

void append_text(std::string& out, const WorkedFile& worked, const Volumes& volumes) {
    out += file_name_text(worked.file) + ": " + utf8(worked.assay.cell_line) + " \u00B7 " +
           utf8(worked.assay.target) + ", " + describe_volumes(volumes) + "\n";
    out +=
        "Group              n     Mean net       SD net      SEM net      CV %       Fold"
        "    Fold SD\n";
    for (const vorn::ReplicateGroup& group : groups_of(worked)) {
        std::string line = padded(utf8(group.name), 15);
        vorn::append_format(line, " %4zu", group.entries.size());
        line += column(group.mean_net, 12) + column(group.sd_net, 12) + column(group.sem_net, 12) +
                column(group.cv_percent, 9) + column(group.fold, 10) + column(group.fold_sd, 10);
        out += line + (group.basal ? "  basal\n" : "\n");
    }
    out += '\n';
}

void append_csv(std::string& out, const WorkedFile& worked) {
    for (const vorn::ReplicateGroup& group : groups_of(worked)) {
        out += csv_text(file_name_text(worked.file)) + ',' + csv_text(utf8(group.name)) + ',' +
               std::to_string(group.entries.size()) + ',' + number(group.mean_net) + ',' +
               csv_number(group.sd_net) + ',' + csv_number(group.sem_net) + ',' +
               csv_number(group.cv_percent) + ',' + number(group.fold) + ',' +
               number(group.fold_sd) + (group.basal ? ",1\n" : ",0\n");
    }
}

void append_json_groups(std::string& out, const WorkedFile& worked) {
    const std::vector<vorn::ReplicateGroup> groups = groups_of(worked);
    out += ",\n    \"groups\": [";
    bool first = true;
    for (const vorn::ReplicateGroup& group : groups) {
        out += first ? "\n" : ",\n";
        first = false;
        out += "      {\"name\": " + json_text(utf8(group.name));
        out += ", \"n\": " + std::to_string(group.entries.size());
        out += ", \"entries\": [";
        for (std::size_t i = 0; i < group.entries.size(); ++i) {
            out += (i == 0 ? "" : ", ") + std::to_string(group.entries[i]);
        }
        out += "], \"mean_net\": " + number(group.mean_net);
        out += ", \"sd_net\": " + json_number(group.sd_net);
        out += ", \"sem_net\": " + json_number(group.sem_net);
        out += ", \"cv_percent\": " + json_number(group.cv_percent);
        out += ", \"fold\": " + number(group.fold);
        out += ", \"fold_sd\": " + number(group.fold_sd);
        out += std::string(", \"basal\": ") + (group.basal ? "true" : "false") + "}";
    }
    out += groups.empty() ? "]" : "\n    ]";
}

}  // namespace

int run_summary(CommandIo& io, const TableOptions& options) {
    const Volumes volumes = choose_volumes(io, options.volumes.added, options.volumes.removed);
    if (options.format == "csv") {
        // The columns hold no volumes: standard error says which were used.
        note(io, describe_volumes(volumes));
    }
    TableWriter writer;
    writer.csv_header = "file,name,n,mean_net,sd_net,sem_net,cv_percent,fold,fold_sd,basal\n";
    writer.text = [&](std::string& out, const WorkedFile& worked) {
        append_text(out, worked, volumes);
    };
    writer.csv = append_csv;
    writer.json_list = append_json_groups;
    write_tables(io, options, volumes, writer);
    return kExitDone;
}

}  // namespace commands
