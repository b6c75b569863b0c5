// vorn chart: the folds of a results file as an SVG bar chart, per sample or, with
// --summary, per replicate group with error bars.
#include <string>

#include "commands/command_list.h"
#include "commands/command_support.h"
#include "core/fold_calculation.h"
#include "core/fold_chart.h"
#include "core/replicates.h"

namespace commands {

namespace {

std::string basal_name(const vorn::Assay& assay, const vorn::FoldResults& results) {
    const std::optional<std::size_t> basal = vorn::basal_index(assay, results);
    if (!basal) {
        return "(no basal sample: entry " + std::to_string(assay.basal_level) + ")";
    }
    return utf8(assay.samples[*basal].name);
}

}  // namespace

std::string fold_chart_of(const WorkedFile& worked, const Volumes& volumes, bool summary) {
    const vorn::Assay& assay = worked.assay;
    const vorn::FoldResults& results = worked.results;
    vorn::FoldChart chart;
    chart.title = utf8(assay.cell_line) + " \u00B7 " + utf8(assay.target);
    chart.y_label = "fold over " + basal_name(assay, results);
    chart.note = file_name_text(base_name(worked.file)) + ", " + describe_volumes(volumes);
    if (summary) {
        for (const vorn::ReplicateGroup& group : vorn::replicate_groups(assay, results)) {
            chart.bars.push_back({utf8(group.name), group.fold, group.fold_sd});
        }
        chart.note += ", error bars \u00B1 SD of the fold";
    } else {
        for (std::size_t i = 0; i < results.samples.size(); ++i) {
            chart.bars.push_back({utf8(assay.samples[i].name), results.samples[i].fold, {}});
        }
    }
    return vorn::fold_chart_svg(chart);
}

int run_chart(CommandIo& io, const ChartOptions& options) {
    const Volumes volumes = choose_volumes(io, options.volumes.added, options.volumes.removed);
    WorkedFile worked{options.input, read_results(io, options.input), {}};
    worked.results = vorn::calculate_folds(worked.assay, volumes.settings);
    write_output(io, options.output, fold_chart_of(worked, volumes, options.summary));
    return kExitDone;
}

}  // namespace commands
