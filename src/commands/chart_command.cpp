// vorn chart: the folds as a bar chart (SVG, or PNG or PDF drawn from it): per sample of a
// results file, per replicate group with --summary, or per group of an experiment of several
// results files with --experiment.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <variant>

#include "commands/command_list.h"
#include "commands/command_support.h"
#include "commands/normalisation_support.h"
#include "core/experiment.h"
#include "core/fold_calculation.h"
#include "core/fold_chart.h"
#include "core/replicates.h"
#include "reports/svg_render.h"

namespace commands {

namespace {

// A PNG for a slide: wide enough for a projector without being scaled up.
constexpr int kLeastPngWidth = 1600;

enum class ChartFormat { svg, png, pdf };

// The format the output's name asks for: .png and .pdf (in any case) drawn; .svg, any other
// name and standard output the SVG itself, as the chart always was. A picture format VORN
// does not draw (.jpg, .eps, ...) is refused, since a file of that name holding an SVG
// would only mislead.
ChartFormat chart_format(CommandIo& io, const std::string& output) {
    // A dot counts only in the last part of the path: "runs/v1.2/chart" has its last dot before
    // its last slash, so it has no extension and gives an SVG, while "runs/v1.2/chart.PNG" gives a
    // PNG.
    const std::size_t slash = output.find_last_of('/');
    const std::size_t dot = output.find_last_of('.');
    if (output == "-" || dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return ChartFormat::svg;
    }
    std::string extension = output.substr(dot + 1);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png") {
        return ChartFormat::png;
    }
    if (extension == "pdf") {
        return ChartFormat::pdf;
    }
    static const std::set<std::string> kPicturesNotDrawn = {
        "jpg", "jpeg", "gif", "tif", "tiff", "bmp", "webp", "eps", "ps", "emf", "wmf", "heic"};
    if (kPicturesNotDrawn.count(extension) > 0) {
        fail(io, kExitUsage, output + ": a chart is written as .svg, .png or .pdf");
    }
    return ChartFormat::svg;
}

// experiment_chart also compares these titles to find files of the same cell line and target, so
// whatever is added here also decides which titles count as equal.
std::string title_of(const vorn::Assay& assay) {
    return utf8(assay.cell_line) + " \u00B7 " + utf8(assay.target);
}

// basal_index gives a position from 0, or nothing when the assay has no basal sample to divide by;
// the text then shows the entry number as the assay holds it.
std::string basal_name(const vorn::Assay& assay, const vorn::FoldResults& results) {
    const std::optional<std::size_t> basal = vorn::basal_index(assay, results);
    if (!basal) {
        return "(no basal sample: entry " + std::to_string(assay.basal_level) + ")";
    }
    return utf8(assay.samples[*basal].name);
}

// A sample's activity: its counts less the blank (never below 0, as its fold takes them),
// over its normaliser when there are normalisers.
double sample_activity(const vorn::FoldResults& results, const vorn::SampleNormalisers& normalisers,
                       std::size_t i) {
    const double counts = results.samples[i].blank_corrected;
    return normalisers.empty() ? counts : counts / normalisers[i];
}

// Without normalisers the folds already calculated are used as they are. With them each fold is
// worked out again from the activities: 500 net counts over a normaliser of 2 are 250, and against
// a basal activity of 200 the bar is 1.25. A basal activity of 0 gives bars of 0 instead of a
// division by zero.
std::vector<vorn::ChartBar> sample_bars(const vorn::Assay& assay, const vorn::FoldResults& results,
                                        const vorn::SampleNormalisers& normalisers) {
    const std::optional<std::size_t> basal = vorn::basal_index(assay, results);
    const double basal_activity = basal ? sample_activity(results, normalisers, *basal) : 0.0;
    std::vector<vorn::ChartBar> bars;
    for (std::size_t i = 0; i < results.samples.size(); ++i) {
        vorn::ChartBar bar;
        bar.label = utf8(assay.samples[i].name);
        bar.value = results.samples[i].fold;
        if (!normalisers.empty()) {
            bar.value = basal_activity > 0.0
                            ? sample_activity(results, normalisers, i) / basal_activity
                            : 0.0;
        }
        // Compares an optional with a position: an empty optional equals no position, so without a
        // basal sample no bar is marked.
        bar.basal = basal == i;
        bars.push_back(bar);
    }
    return bars;
}

// Each replicate's fold: its own (normalised) net counts over the basal group's mean, so
// that the dots scatter around the bar they make up.
std::vector<double> replicate_folds(const vorn::ReplicateGroup& group,
                                    const vorn::ReplicateGroup& basal,
                                    const vorn::FoldResults& results,
                                    const vorn::SampleNormalisers& normalisers) {
    std::vector<double> folds;
    // A basal mean of 0 or less, or a NaN, can't be divided by; the empty list leaves the group
    // without dots.
    if (!(basal.mean_net > 0.0)) {
        return folds;
    }
    for (const int entry : group.entries) {
        // Entries are numbered from 1, while samples and normalisers are indexed from 0.
        const auto i = static_cast<std::size_t>(entry - 1);
        // Unlike sample_activity, the net counts are not held at 0, so a dot can lie below the
        // axis. With a blank of 40 and a basal mean of 200, corrected counts of 340 give 1.5 and
        // counts of 30 give -0.05.
        const double net = results.samples[i].toluene_corrected - results.corrected_blank;
        folds.push_back((normalisers.empty() ? net : net / normalisers[i]) / basal.mean_net);
    }
    return folds;
}

std::vector<vorn::ChartBar> group_bars(const vorn::Assay& assay, const vorn::FoldResults& results,
                                       const vorn::SampleNormalisers& normalisers) {
    const std::vector<vorn::ReplicateGroup> groups =
        vorn::replicate_groups(assay, results, normalisers);
    // The iterator points into groups, which must stay unchanged while the bars are built. When no
    // group is basal it equals end(), and the bars get no dots.
    const auto basal = std::find_if(groups.begin(), groups.end(),
                                    [](const vorn::ReplicateGroup& group) { return group.basal; });
    std::vector<vorn::ChartBar> bars;
    for (const vorn::ReplicateGroup& group : groups) {
        vorn::ChartBar bar;
        bar.label = utf8(group.name);
        bar.value = group.fold;
        // A spread of 0 sets no error bar at all, rather than one of no height. The lower end is
        // not cut at 0: a fold of 0.5 with an SD of 0.8 reaches down to -0.3.
        if (group.fold_sd > 0.0) {
            bar.error_low = group.fold - group.fold_sd;
            bar.error_high = group.fold + group.fold_sd;
        }
        if (basal != groups.end()) {
            bar.points = replicate_folds(group, *basal, results, normalisers);
        }
        bar.n = static_cast<int>(group.entries.size());
        bar.basal = group.basal;
        bars.push_back(bar);
    }
    return bars;
}

// ", normalised by TABLE" for a chart's first footnote, or nothing.
std::string normalised_by(const std::optional<std::string>& table) {
    return table ? ", " + describe_normalisation(table) : "";
}

// The chart of one results file: per sample, or with `summary` per replicate group.
vorn::FoldChart file_chart(const WorkedFile& worked, const vorn::SampleNormalisers& own,
                           const std::optional<std::string>& normalise, const Volumes& volumes,
                           bool summary) {
    // An empty `own` means no normalisation, both for the bars and in the functions they call;
    // `normalise` only supplies the footnote's wording, so the caller must pass the two in
    // agreement.
    const vorn::Assay& assay = worked.assay;
    const vorn::FoldResults& results = worked.results;
    vorn::FoldChart chart;
    chart.title = title_of(assay);
    chart.footnotes.push_back(file_name_text(base_name(worked.file)) + ", " +
                              describe_volumes(volumes) + normalised_by(normalise));
    if (summary) {
        chart.y_label = "fold over " + basal_name(assay, results);
        chart.bars = group_bars(assay, results, own);
        chart.footnotes.push_back(
            "bars: the fold of the group's mean; error bars \u00B1 SD of the fold; dots: each "
            "replicate's fold");
    } else {
        const std::optional<std::size_t> basal = vorn::basal_index(assay, results);
        // The entry number is shown as well as the name because several samples can share a name:
        // "fold over entry 1, ctrl". The summary's label names the sample alone, as its bars stand
        // for whole groups.
        chart.y_label = basal ? "fold over entry " + std::to_string(*basal + 1) + ", " +
                                    basal_name(assay, results)
                              : "fold over " + basal_name(assay, results);
        chart.bars = sample_bars(assay, results, own);
    }
    return chart;
}

vorn::FoldChart assay_chart(CommandIo& io, const ChartOptions& options, const Volumes& volumes) {
    if (options.inputs.size() != 1) {
        fail(io, kExitUsage, "chart: one results file (--experiment pools several)");
    }
    check_one_standard_input(io, options.normalise, options.inputs);
    const std::vector<WorkedFile> worked = read_worked_files(io, options.inputs, volumes);
    const std::vector<vorn::SampleNormalisers> normalisers =
        read_normalisers(io, options.normalise, worked);
    // Stands in when no normalisers were read; front() on an empty vector would be undefined.
    const vorn::SampleNormalisers none;
    return file_chart(worked.front(), normalisers.empty() ? none : normalisers.front(),
                      options.normalise, volumes, options.summary);
}

// The experiment's charts --------------------------------------------------------------

std::string significance(double p_holm) {
    // The limits are strict and tested from the smallest up, so a p of exactly 0.01 gets one star
    // and exactly 0.05 gets "ns".
    if (p_holm < 0.001) {
        return "***";
    }
    if (p_holm < 0.01) {
        return "**";
    }
    if (p_holm < 0.05) {
        return "*";
    }
    return "ns";
}

struct ErrorChoice {
    std::string name;  // sem, sd or ci95
    bool geometric;    // bars at the geometric mean
};

// Settles the bar and its error bar together, so that the two belong to the same mean. With no
// choice given, a log chart takes ci95 and a linear one sem. Asking for ci95 moves the bars to the
// geometric mean even on a linear axis, and a log chart uses that mean whatever spread was asked
// for.
ErrorChoice error_choice(const ChartOptions& options) {
    const std::string name = options.error.value_or(options.log ? "ci95" : "sem");
    // The 95 % interval is the geometric mean's, so the bar it belongs to is that mean.
    return ErrorChoice{name, options.log || name == "ci95"};
}

// Needs bar.value set beforehand, because the geometric branch multiplies and divides it. When the
// group has no spread, the error ends stay as the bar had them.
void set_error(vorn::ChartBar& bar, const vorn::ExperimentGroup& group, const ErrorChoice& error) {
    if (error.name == "ci95") {
        bar.error_low = group.ci95_low;
        bar.error_high = group.ci95_high;
        return;
    }
    if (error.geometric) {
        // The geometric mean's bars multiply and divide by 2 to the power of the spread.
        const std::optional<double> sd = group.sd_log2_fold;
        if (sd) {
            // The SEM divides by the root of the number of folds that have a logarithm, not of all
            // k. With an SD of 1 and four usable folds the spread is 0.5, so a bar at 4 runs from
            // about 2.83 to 5.66; if one of the four had no logarithm, the divisor would be the
            // root of 3.
            const double spread =
                error.name == "sd"
                    ? *sd
                    : *sd /
                          std::sqrt(static_cast<double>(group.k - group.folds_without_logarithm()));
            bar.error_low = bar.value / std::exp2(spread);
            bar.error_high = bar.value * std::exp2(spread);
        }
        return;
    }
    // Only reached for arithmetic bars, where bar.value is mean_fold too, so the error bar is
    // centred on the bar's end: a mean of 2 with an SD of 0.5 gives 1.5 to 2.5.
    const std::optional<double> spread = error.name == "sd" ? group.sd_fold : group.sem_fold;
    if (spread) {
        bar.error_low = group.mean_fold - *spread;
        bar.error_high = group.mean_fold + *spread;
    }
}

// What the bars and their error bars are. One experiment has no spread to draw, whatever
// spread was asked for: the note says so rather than name error bars that are not there.
std::string describe_error(const ErrorChoice& error, std::size_t experiments) {
    const std::string bars = error.geometric ? "bars: geometric mean fold" : "bars: mean fold";
    if (experiments < 2) {
        return bars + "; no error bars (one experiment)";
    }
    if (error.name == "ci95") {
        // No-break spaces: "k - 1" is one term, never split between two lines of the note.
        return bars + "; error bars: its 95 % confidence interval (t, k\u00A0\u2212\u00A01)";
    }
    const std::string spread = error.name == "sd" ? "SD" : "SEM";
    if (error.geometric) {
        return bars + "; error bars: \u00D7/\u00F7 2^" + spread + " of the log2 folds";
    }
    return bars + "; error bars: \u00B1 " + spread + " of the folds";
}

std::string joined(const std::vector<std::string>& parts, const std::string& between) {
    std::string text;
    for (const std::string& part : parts) {
        // The separator depends on whether any text has been gathered yet, so empty parts at the
        // start bring no separator with them.
        text += (text.empty() ? "" : between) + part;
    }
    return text;
}

vorn::FoldChart experiment_chart(CommandIo& io, const ChartOptions& options,
                                 const Volumes& volumes) {
    // Both checks come before any reading. A file given twice would otherwise be pooled as two
    // experiments, and standard input can be read only once.
    check_each_file_once(io, options.inputs);
    check_one_standard_input(io, options.normalise, options.inputs);
    const std::vector<WorkedFile> worked = read_worked_files(io, options.inputs, volumes);
    const std::vector<vorn::SampleNormalisers> normalisers =
        read_normalisers(io, options.normalise, worked);
    std::vector<vorn::ExperimentFile> files;
    std::vector<std::string> titles;
    std::vector<std::string> names;
    for (const WorkedFile& one : worked) {
        // Keeps each title once, in the order of the files. A linear search does for the few files
        // of an experiment, and a set would lose that order.
        if (std::find(titles.begin(), titles.end(), title_of(one.assay)) == titles.end()) {
            titles.push_back(title_of(one.assay));
        }
        names.push_back(file_name_text(base_name(one.file)));
        // Files are added in the order of `worked`, the order the normalisers were read for;
        // pool_experiment takes the two lists side by side, so neither may be sorted or filtered
        // alone.
        files.push_back(vorn::ExperimentFile{one.file, one.assay, one.results});
    }
    const vorn::ExperimentOutcome pooled = vorn::pool_experiment(files, normalisers);
    if (!pooled.ok()) {
        fail(io, kExitDataError, pooled.error.what);
    }
    // A reference into `pooled`, valid only after the check above and as long as `pooled` lives.
    const vorn::Experiment& experiment = *pooled.experiment;
    const ErrorChoice error = error_choice(options);
    vorn::FoldChart chart;
    chart.title = joined(titles, "; ");
    chart.y_label = "fold over " + utf8(experiment.basal_name);
    std::vector<std::string> left_out;
    std::size_t tested = 0;
    for (const vorn::ExperimentGroup& group : experiment.groups) {
        vorn::ChartBar bar;
        bar.label = utf8(group.name);
        bar.basal = group.basal;
        bar.n = static_cast<int>(group.k);
        // A group without a geometric mean is drawn at 0. The value has to be set before
        // set_error, which reads it.
        bar.value = error.geometric ? group.geo_mean_fold.value_or(0.0) : group.mean_fold;
        set_error(bar, group, error);
        for (const vorn::FileFold& fold : group.folds) {
            // Every fold gets its dot, including one without a logarithm; that one is also named
            // in a footnote, since it is plotted but has no part in the log statistics.
            bar.points.push_back(fold.fold);
            if (!fold.has_logarithm()) {
                left_out.push_back(file_name_text(base_name(fold.file)) + " " + bar.label);
            }
        }
        // The basal group is what the others are compared with and gets no mark, nor does a group
        // without an adjusted p. `tested` counts exactly the bars marked, and at 0 the footnote
        // that explains the stars is dropped.
        if (!group.basal && group.p_holm) {
            bar.significance = significance(*group.p_holm);
            ++tested;
        }
        chart.bars.push_back(bar);
    }
    chart.footnotes.push_back(
        std::to_string(files.size()) + (files.size() == 1 ? " experiment: " : " experiments: ") +
        joined(names, ", ") + "; " + describe_volumes(volumes) + normalised_by(options.normalise));
    chart.footnotes.push_back(
        describe_error(error, files.size()) +
        (files.size() == 1 ? "; dots: the experiment's fold" : "; dots: each experiment's fold"));
    if (tested > 0) {
        chart.footnotes.push_back(
            "* p < 0.05, ** p < 0.01, *** p < 0.001, ns p \u2265 0.05: two-sided one-sample "
            "t-test of the log2 folds against 0, Holm-adjusted over " +
            std::to_string(tested) + (tested == 1 ? " group" : " groups"));
    }
    if (!left_out.empty()) {
        chart.footnotes.push_back("a fold of 0 or less, left out of the log statistics: " +
                                  joined(left_out, ", "));
    }
    if (options.log) {
        chart.scale = vorn::ChartScale::log2;
    }
    return chart;
}

}  // namespace

// Gives the SVG text itself, on the chart's default scale and size and without normalisers, for
// callers that already hold a calculated file.
std::string fold_chart_of(const WorkedFile& worked, const Volumes& volumes, bool summary) {
    return vorn::fold_chart_svg(file_chart(worked, {}, std::nullopt, volumes, summary));
}

int run_chart(CommandIo& io, const ChartOptions& options) {
    // Settled before any input is read, so that an output name that can't be honoured is refused
    // without working through the files.
    const ChartFormat format = chart_format(io, options.output);
    const Volumes volumes = choose_volumes(io, options.volumes.added, options.volumes.removed);
    vorn::FoldChart chart = options.experiment ? experiment_chart(io, options, volumes)
                                               : assay_chart(io, options, volumes);
    if (options.log) {
        // Sets the scale for both kinds of chart; assay_chart leaves it to this line.
        chart.scale = vorn::ChartScale::log2;
    }
    std::vector<std::string> inputs = options.inputs;
    if (options.normalise) {
        // The table is an input of the chart as much as the results files are, so the output rules
        // are given its name too.
        inputs.push_back(*options.normalise);
    }
    OutputRules rules = output_rules(inputs, volumes, options.force);
    if (format != ChartFormat::svg) {
        rules.picture = format == ChartFormat::png ? "PNG" : "PDF";
    }
    vorn::ChartSize size{options.width, options.height, std::nullopt};
    if (format == ChartFormat::png) {
        // Only the PNG has a fixed number of pixels; SVG and PDF scale without loss and need no
        // least width.
        size.least_width = kLeastPngWidth;
    }
    // The SVG is made for every format, since the PNG and PDF are drawn from it; a change to the
    // SVG therefore shows in all three.
    const std::string svg = vorn::fold_chart_svg(chart, size);
    if (format == ChartFormat::svg) {
        write_output(io, options.output, svg, rules);
        return kExitDone;
    }
    auto drawn = vorn::render_svg(
        svg, format == ChartFormat::png ? vorn::RenderFormat::png : vorn::RenderFormat::pdf);
    // The result holds either an error or the picture's bytes. The error is looked for first
    // because std::get would throw on it, and a failed drawing is reported before any output is
    // written.
    if (const auto* error = std::get_if<vorn::RenderError>(&drawn)) {
        fail(io, kExitIoError, options.output + ": " + error->message);
    }
    write_output(io, options.output, std::get<std::string>(drawn), rules);
    return kExitDone;
}

}  // namespace commands
