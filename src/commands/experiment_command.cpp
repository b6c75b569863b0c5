// vorn experiment: each results file one independent experiment; the folds of every group
// over the basal group pooled across them, with the geometric mean, its 95 % confidence
// interval and the ratio paired t-test, Holm-adjusted.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "commands/command_list.h"
#include "commands/command_support.h"
#include "commands/normalisation_support.h"
#include "core/decimal.h"
#include "core/experiment.h"
#include "core/text_columns.h"
#include "core/text_encoding.h"

namespace commands {

namespace {

// A p value: four decimals, or "<0.0001" below what four decimals show.
std::string p_text(const std::optional<double>& p) {
    if (!p) {
        return "-";
    }
    // 0.00004 would show as 0.0000, which reads as zero, so it becomes "<0.0001"; 0.0001 itself is
    // still written in digits.
    return *p < 0.0001 ? "<0.0001" : vorn::fixed_decimals(*p, 4);
}

constexpr auto kLeft = vorn::CellAlignment::kLeft;
constexpr auto kRight = vorn::CellAlignment::kRight;

// The pooled table's columns: a group's name (up to 15 characters), k (up to 99 files),
// folds below 1000 and p values; 78 characters. A larger value widens its own row.
const std::vector<vorn::TableColumn> kPooledColumns = {
    {15, kLeft}, {2, kRight}, {6, kRight}, {6, kRight}, {6, kRight},
    {8, kRight}, {6, kRight}, {6, kRight}, {7, kRight}, {7, kRight},
};
// Its headings: the interval's low and high under one heading over both columns.
const std::vector<vorn::TableColumn> kPooledHeadingColumns = {
    {15, kLeft}, {2, kRight},  {6, kRight}, {6, kRight}, {6, kRight},
    {8, kRight}, {13, kRight}, {7, kRight}, {7, kRight},
};
// Nine headings stand over ten columns: the joint one is 13 wide, which is 6 + 6 and the space
// between, so headings and rows both come to 78 characters.
const std::vector<std::string> kPooledHeadings = {
    "Group", "k", "Mean", "SD", "SEM", "Geo mean", "CI95 low/high", "p", "p Holm"};
// What the short headings stand for.
const std::vector<vorn::HeadingPiece> kPooledLegend = {
    {"Mean, SD, SEM and Geo mean of the k files' folds over basal", "; "},
    {"CI95: 95 % interval of the Geo mean", "; "},
    {"p: ratio t-test, p Holm: Holm-adjusted", ""},
};

// For messages only: a quote inside the name is not escaped, so csv and json use csv_text and
// json_text instead.
std::string quoted_name(const std::string& cp437_name) {
    return std::string(1, '"').append(utf8(cp437_name)).append(1, '"');
}

// What the text and json writers need besides the groups. It holds references only, so the pooled
// outcome, the volumes and the options in run_experiment must outlive it. `table` is the name
// given with --normalise, empty when there was none.
struct Context {
    const vorn::Experiment& experiment;
    const Volumes& volumes;
    const std::optional<std::string>& table;
};

std::string files_lines(const Context& context) {
    std::vector<vorn::HeadingPiece> pieces;
    for (const std::string& file : context.experiment.files) {
        pieces.push_back({file_name_text(file), ", "});
    }
    // Each piece carries the separator that follows it, so the last file's comma is turned into a
    // colon: "a.vrf, b.vrf: toluene 500 µl added, ...". Without files there is no piece to change,
    // and back() on an empty vector would be undefined.
    if (!pieces.empty()) {
        pieces.back().separator = ": ";
    }
    pieces.push_back({describe_volumes(context.volumes), ", "});
    pieces.push_back({describe_normalisation(context.table), ""});
    return vorn::heading_lines(pieces);
}

std::string text_table(const Context& context) {
    std::string out = files_lines(context);
    out += vorn::table_line(kPooledHeadingColumns, kPooledHeadings) + "\n";
    for (const vorn::ExperimentGroup& group : context.experiment.groups) {
        // Eight of the ten columns; the two p values are added below for groups other than the
        // basal one. A statistic that is missing shows as "-".
        std::vector<std::string> cells = {
            utf8(group.name),
            std::to_string(group.k),
            two_decimals(group.mean_fold),
            two_decimals(group.sd_fold),
            two_decimals(group.sem_fold),
            two_decimals(group.geo_mean_fold),
            two_decimals(group.ci95_low),
            two_decimals(group.ci95_high),
        };
        if (group.basal) {
            // The basal group is never tested: its mark stands where the p values would.
            out += vorn::table_line(kPooledColumns, cells) + "  basal\n";
        } else {
            cells.push_back(p_text(group.p));
            cells.push_back(p_text(group.p_holm));
            out += vorn::table_line(kPooledColumns, cells) + "\n";
        }
    }
    return out + vorn::heading_lines(kPooledLegend);
}

// The rows of one file, in the groups' order.
template <class Row>
void for_each_fold_by_file(const vorn::Experiment& experiment, Row row) {
    // The folds are stored by group while the rows go by file, so each group's list is searched
    // for this file's index. Files A and B with groups G and H come out as A-G, A-H, B-G, B-H; a
    // group that has no fold from a file gets no row there.
    for (std::size_t f = 0; f < experiment.files.size(); ++f) {
        for (const vorn::ExperimentGroup& group : experiment.groups) {
            for (const vorn::FileFold& fold : group.folds) {
                if (fold.file_index == f) {
                    row(group, fold);
                    // One row at most for each group and file, so the search ends at the first
                    // match.
                    break;
                }
            }
        }
    }
}

// The per-file table's columns: the files' names as wide as the widest (up to 35
// characters, which with the basal mark makes 79), then a group's name, its n (up to 100),
// net counts up to 999999.99 and folds below 1000.
std::vector<vorn::TableColumn> per_file_columns(const vorn::Experiment& experiment) {
    // Starts at the length of the heading "File", so the column is never narrower than that. The
    // names are measured in the printable form in which the rows write them.
    std::size_t file_width = 4;
    for (const std::string& file : experiment.files) {
        file_width = std::max(file_width, vorn::utf8_length(file_name_text(file)));
    }
    // At the widest, 35 + 15 + 3 + 9 + 6 and four spaces make 72, and "  basal" adds 7. The cap
    // bounds the column only: a longer name is still handed to table_line whole.
    return {{std::min<std::size_t>(file_width, 35), kLeft},
            {15, kLeft},
            {3, kRight},
            {9, kRight},
            {6, kRight}};
}

std::string text_per_file(const Context& context) {
    const std::vector<vorn::TableColumn> columns = per_file_columns(context.experiment);
    std::string out = files_lines(context);
    out += vorn::table_line(columns, {"File", "Group", "n", "Mean net", "Fold"}) + "\n";
    // The callback runs only during this call, so it can append to `out` and read `columns` by
    // reference.
    for_each_fold_by_file(
        context.experiment, [&](const vorn::ExperimentGroup& group, const vorn::FileFold& fold) {
            const std::vector<std::string> cells = {
                file_name_text(fold.file), utf8(group.name), std::to_string(fold.n),
                two_decimals(fold.mean_net), two_decimals(fold.fold)};
            out += vorn::table_line(columns, cells) + (group.basal ? "  basal\n" : "\n");
        });
    return out;
}

std::string csv_table(const vorn::Experiment& experiment) {
    std::string out =
        "name,k,mean_fold,sd_fold,sem_fold,geo_mean_fold,ci95_low,ci95_high,p,p_holm,basal\n";
    for (const vorn::ExperimentGroup& group : experiment.groups) {
        // The fields follow the order of the header line above, and the two must change together.
        // A missing value leaves its field empty instead of dropping it, so each row keeps eleven
        // fields.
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
            // One row for each group and file, with the numbers in full where the text table
            // rounds them to two decimals.
            out += csv_text(file_name_text(fold.file)) + ',' + csv_text(utf8(group.name)) + ',' +
                   std::to_string(fold.n) + ',' + number(fold.mean_net) + ',' + number(fold.fold) +
                   (group.basal ? ",1\n" : ",0\n");
        });
    return out;
}

std::string json_groups(const Context& context) {
    // Made once, as it is the same for each group. It is finished JSON, either a quoted name or a
    // bare null, so it is appended below without further quoting.
    const std::string normalised_by =
        context.table ? json_text(file_name_text(*context.table)) : "null";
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
        // The std::string is needed because two character pointers cannot be added; the folds
        // below use one for the same reason.
        out += std::string(", \"basal\": ") + (group.basal ? "true" : "false");
        out += ", \"normalised_by\": " + normalised_by;
        // The volumes and the table are repeated in each group's object, so one taken out of the
        // array still says how it was calculated.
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
    // `first` is still true only when there were no groups, which gives "[]" on one line.
    out += first ? "]\n" : "\n]\n";
    return out;
}

// What the numbers do not show: folds left out of the log statistics, tests not made.
void note_left_out(CommandIo& io, const vorn::Experiment& experiment) {
    for (const vorn::ExperimentGroup& group : experiment.groups) {
        for (const vorn::FileFold& fold : group.folds) {
            if (!fold.has_logarithm()) {
                // The file's name goes in as it was given, since note() makes the whole message
                // printable; the group's name is code page 437 and has to be converted first.
                note(io, fold.file + ": group " + quoted_name(group.name) + " has a fold of " +
                             number(fold.fold) +
                             " (no logarithm): it counts in k and the mean fold only");
            }
        }
        // k counts folds without a logarithm too, so they are taken off: k = 3 with one of them
        // leaves 2. A t-test needs at least two values, so with fewer a missing p passes without a
        // note; with two or more its absence is put down to folds that do not differ.
        const std::size_t usable = group.k - group.folds_without_logarithm();
        if (!group.basal && usable >= 2 && !group.p) {
            note(io, "group " + quoted_name(group.name) +
                         ": its log2 folds are all the same, so there is no t-test");
        }
    }
}

}  // namespace

// The steps depend on each other: the volumes are chosen before the files are worked, the
// normalisers are read for the worked files, and pooling needs both. The output is opened last of
// all, so a failure in any earlier step leaves it untouched.
int run_experiment(CommandIo& io, const ExperimentOptions& options) {
    check_each_file_once(io, options.files);
    // Standard input can be read only once, so "-" cannot serve both as the normalisation table
    // and as a results file.
    check_one_standard_input(io, options.normalise, options.files);
    const Volumes volumes = choose_volumes(io, options.volumes.added, options.volumes.removed);
    const std::vector<WorkedFile> worked = read_worked_files(io, options.files, volumes);
    const std::vector<vorn::SampleNormalisers> normalisers =
        read_normalisers(io, options.normalise, worked);

    std::vector<vorn::ExperimentFile> files;
    files.reserve(worked.size());
    for (const WorkedFile& file : worked) {
        // Kept in the order of `worked`, for which the normalisers were read as well, since
        // pool_experiment takes the two lists side by side.
        files.push_back(vorn::ExperimentFile{file.file, file.assay, file.results});
    }
    const vorn::ExperimentOutcome pooled = vorn::pool_experiment(files, normalisers);
    if (!pooled.ok()) {
        fail(io, kExitDataError, pooled.error.what);
    }
    // Made only after the ok() test, because it dereferences the pooled experiment.
    const Context context{*pooled.experiment, volumes, options.normalise};
    note_left_out(io, context.experiment);

    std::string out;
    if (options.format == "csv") {
        // The columns hold neither the volumes nor the table: standard error says them.
        note(io, describe_volumes(volumes) + ", " + describe_normalisation(options.normalise));
        out = options.per_file ? csv_per_file(context.experiment) : csv_table(context.experiment);
    } else if (options.format == "json") {
        // per_file makes no difference here: each group's object lists its folds by file in any
        // case.
        out = json_groups(context);
    } else {
        out = options.per_file ? text_per_file(context) : text_table(context);
    }
    std::vector<std::string> inputs = options.files;
    // The table is read too, so it counts as an input and the output cannot be written over it.
    if (options.normalise) {
        inputs.push_back(*options.normalise);
    }
    // The text is made whole before the output is opened, unlike in write_tables, because the
    // pooled figures of a group need all the files.
    write_output(io, options.output, out, output_rules(inputs, volumes, options.force));
    return kExitDone;
}

}  // namespace commands
