// vorn experiment: each results file one independent experiment; the folds of every group
// over the basal group pooled across them, with the geometric mean, its 95 % confidence
// interval and the ratio paired t-test, Holm-adjusted.
#include <cmath>
#include <string>
#include <vector>

#include "commands/command_list.h"
#include "commands/command_support.h"
#include "commands/normalisation_support.h"
#include "core/dos_text.h"
#include "core/experiment.h"
#include "core/text_encoding.h"

namespace commands {

namespace {

std::string csv_number(const std::optional<double>& value) {
    return value ? number(*value) : "";
}

std::string json_number(const std::optional<double>& value) {
    return value ? number(*value) : "null";
}

// A text padded with blanks to `width` characters (names may hold letters such as ä).
std::string padded(const std::string& text, std::size_t width) {
    const std::size_t characters = vorn::utf8_length(text);
    return characters >= width ? text : text + std::string(width - characters, ' ');
}

// A value with two decimals right-aligned in `width` columns after a blank, or "-".
std::string column(const std::optional<double>& value, int width) {
    std::string text;
    if (value) {
        vorn::append_format(text, " %*.2f", width, *value);
    } else {
        vorn::append_format(text, " %*s", width, "-");
    }
    return text;
}

// A p value: four decimals, or "<0.0001" below what four decimals show.
std::string p_column(const std::optional<double>& p, int width) {
    std::string text;
    if (!p) {
        vorn::append_format(text, " %*s", width, "-");
    } else if (*p < 0.0001) {
        vorn::append_format(text, " %*s", width, "<0.0001");
    } else {
        vorn::append_format(text, " %*.4f", width, *p);
    }
    return text;
}

std::string quoted_name(const std::string& cp437_name) {
    return "\"" + utf8(cp437_name) + "\"";
}

struct Context {
    const vorn::Experiment& experiment;
    const Volumes& volumes;
    const std::optional<std::string>& table;
};

std::string files_line(const Context& context) {
    std::string line;
    for (std::size_t i = 0; i < context.experiment.files.size(); ++i) {
        line += (i == 0 ? "" : ", ") + file_name_text(context.experiment.files[i]);
    }
    return line + ": " + describe_volumes(context.volumes) + ", " +
           describe_normalisation(context.table) + "\n";
}

std::string text_table(const Context& context) {
    std::string out = files_line(context);
    out +=
        "Group              k  Mean fold    SD fold   SEM fold   Geo mean  CI95 low CI95 high"
        "          p     p Holm\n";
    for (const vorn::ExperimentGroup& group : context.experiment.groups) {
        std::string line = padded(utf8(group.name), 15);
        vorn::append_format(line, " %4zu", group.k);
        line += column(group.mean_fold, 10) + column(group.sd_fold, 10) +
                column(group.sem_fold, 10) + column(group.geo_mean_fold, 10) +
                column(group.ci95_low, 9) + column(group.ci95_high, 9) + p_column(group.p, 10) +
                p_column(group.p_holm, 10);
        out += line + (group.basal ? "  basal\n" : "\n");
    }
    return out;
}

// The rows of one file, in the groups' order.
template <class Row>
void for_each_fold_by_file(const vorn::Experiment& experiment, Row row) {
    for (std::size_t f = 0; f < experiment.files.size(); ++f) {
        for (const vorn::ExperimentGroup& group : experiment.groups) {
            for (const vorn::FileFold& fold : group.folds) {
                if (fold.file_index == f) {
                    row(group, fold);
                    break;
                }
            }
        }
    }
}

std::string text_per_file(const Context& context) {
    std::string out = files_line(context);
    out += "File                 Group              n     Mean net       Fold\n";
    for_each_fold_by_file(
        context.experiment, [&](const vorn::ExperimentGroup& group, const vorn::FileFold& fold) {
            std::string line =
                padded(file_name_text(fold.file), 20) + " " + padded(utf8(group.name), 15);
            vorn::append_format(line, " %4zu", fold.n);
            line += column(fold.mean_net, 12) + column(fold.fold, 10);
            out += line + (group.basal ? "  basal\n" : "\n");
        });
    return out;
}

std::string csv_table(const vorn::Experiment& experiment) {
    std::string out =
        "name,k,mean_fold,sd_fold,sem_fold,geo_mean_fold,ci95_low,ci95_high,p,p_holm,basal\n";
    for (const vorn::ExperimentGroup& group : experiment.groups) {
        out += csv_text(utf8(group.name)) + ',' + std::to_string(group.k) + ',' +
               number(group.mean_fold) + ',' + csv_number(group.sd_fold) + ',' +
               csv_number(group.sem_fold) + ',' + csv_number(group.geo_mean_fold) + ',' +
               csv_number(group.ci95_low) + ',' + csv_number(group.ci95_high) + ',' +
               csv_number(group.p) + ',' + csv_number(group.p_holm) +
               (group.basal ? ",1\n" : ",0\n");
    }
    return out;
}

std::string csv_per_file(const vorn::Experiment& experiment) {
    std::string out = "file,name,n,mean_net,fold,basal\n";
    for_each_fold_by_file(
        experiment, [&](const vorn::ExperimentGroup& group, const vorn::FileFold& fold) {
            out += csv_text(file_name_text(fold.file)) + ',' + csv_text(utf8(group.name)) + ',' +
                   std::to_string(fold.n) + ',' + number(fold.mean_net) + ',' + number(fold.fold) +
                   (group.basal ? ",1\n" : ",0\n");
        });
    return out;
}

std::string json_groups(const Context& context) {
    const std::string normalised_by = context.table ? json_text(*context.table) : "null";
    std::string out = "[";
    bool first = true;
    for (const vorn::ExperimentGroup& group : context.experiment.groups) {
        out += first ? "\n" : ",\n";
        first = false;
        out += "  {\"name\": " + json_text(utf8(group.name));
        out += ", \"k\": " + std::to_string(group.k);
        out += ", \"mean_fold\": " + number(group.mean_fold);
        out += ", \"sd_fold\": " + json_number(group.sd_fold);
        out += ", \"sem_fold\": " + json_number(group.sem_fold);
        out += ", \"geo_mean_fold\": " + json_number(group.geo_mean_fold);
        out += ", \"ci95_low\": " + json_number(group.ci95_low);
        out += ", \"ci95_high\": " + json_number(group.ci95_high);
        out += ", \"p\": " + json_number(group.p);
        out += ", \"p_holm\": " + json_number(group.p_holm);
        out += std::string(", \"basal\": ") + (group.basal ? "true" : "false");
        out += ", \"normalised_by\": " + normalised_by;
        out += ", \"added_ul\": " + number(context.volumes.settings.added);
        out += ", \"removed_ul\": " + number(context.volumes.settings.removed);
        out += ",\n   \"folds\": [";
        for (std::size_t i = 0; i < group.folds.size(); ++i) {
            const vorn::FileFold& fold = group.folds[i];
            out += (i == 0 ? "" : ", ") + std::string("{\"file\": ") +
                   json_text(file_name_text(fold.file)) + ", \"n\": " + std::to_string(fold.n) +
                   ", \"mean_net\": " + number(fold.mean_net) + ", \"fold\": " + number(fold.fold) +
                   "}";
        }
        out += "]}";
    }
    out += first ? "]\n" : "\n]\n";
    return out;
}

// What the numbers do not show: folds left out of the log statistics, tests not made.
void note_left_out(CommandIo& io, const vorn::Experiment& experiment) {
    for (const vorn::ExperimentGroup& group : experiment.groups) {
        for (const vorn::FileFold& fold : group.folds) {
            if (!fold.has_logarithm()) {
                note(io, fold.file + ": group " + quoted_name(group.name) + " has a fold of " +
                             number(fold.fold) +
                             " (no logarithm): it counts in k and the mean fold only");
            }
        }
        const std::size_t usable = group.k - group.folds_without_logarithm();
        if (!group.basal && usable >= 2 && !group.p) {
            note(io, "group " + quoted_name(group.name) +
                         ": its log2 folds are all the same, so there is no t-test");
        }
    }
}

// Each file is one independent experiment: one given twice would count twice.
void check_each_file_once(CommandIo& io, const std::vector<std::string>& files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (files[i] == files[j]) {
                fail(io, kExitUsage,
                     files[i] + " is given twice: each results file is one experiment");
            }
        }
    }
}

}  // namespace

int run_experiment(CommandIo& io, const ExperimentOptions& options) {
    check_each_file_once(io, options.files);
    check_one_standard_input(io, options.normalise, options.files);
    const Volumes volumes = choose_volumes(io, options.volumes.added, options.volumes.removed);
    const std::vector<WorkedFile> worked = read_worked_files(io, options.files, volumes);
    const std::vector<vorn::SampleNormalisers> normalisers =
        read_normalisers(io, options.normalise, worked);

    std::vector<vorn::ExperimentFile> files;
    files.reserve(worked.size());
    for (const WorkedFile& file : worked) {
        files.push_back(vorn::ExperimentFile{file.file, file.assay, file.results});
    }
    const vorn::ExperimentOutcome pooled = vorn::pool_experiment(files, normalisers);
    if (!pooled.ok()) {
        fail(io, kExitDataError, pooled.error.what);
    }
    const Context context{*pooled.experiment, volumes, options.normalise};
    note_left_out(io, context.experiment);

    std::string out;
    if (options.format == "csv") {
        // The columns hold neither the volumes nor the table: standard error says them.
        note(io, describe_volumes(volumes) + ", " + describe_normalisation(options.normalise));
        out = options.per_file ? csv_per_file(context.experiment) : csv_table(context.experiment);
    } else if (options.format == "json") {
        out = json_groups(context);
    } else {
        out = options.per_file ? text_per_file(context) : text_table(context);
    }
    std::vector<std::string> inputs = options.files;
    if (options.normalise) {
        inputs.push_back(*options.normalise);
    }
    write_output(io, options.output, out, output_rules(inputs, volumes, options.force));
    return kExitDone;
}

}  // namespace commands
