// vorn report: every sample of one or more results files, as the printed report's text, as
// csv rows for a spreadsheet, as json, or as the report typeset in a PDF with each file's
// fold chart.
#include <string>
#include <vector>

#include "commands/command_list.h"
#include "commands/command_support.h"
#include "core/report_text.h"
#include "core/text_encoding.h"
#include "platform/paper_size.h"
#include "platform/wall_clock.h"
#include "reports/report_pdf.h"
#include "vorn_version.h"

namespace commands {

namespace {

// The line under the report's table with the volumes behind its correction factor (the
// printed report itself has only the factor).
std::string volumes_line(const Volumes& volumes) {
    return "       Correction factor from " + describe_volumes(volumes);
}

// The printed report, then the volumes' line.
void append_text(std::string& out, const WorkedFile& worked, const Volumes& volumes) {
    vorn::append_report_text_utf8(out, worked.assay, worked.results, base_name(worked.file));
    out += '\n';
    out += volumes_line(volumes);
    out += '\n';
}

void append_csv(std::string& out, const WorkedFile& worked, const Volumes& volumes) {
    // What every row of the file repeats, made once.
    const std::string file_part =
        csv_text(file_name_text(worked.file)) + ',' + csv_text(utf8(worked.assay.cell_line)) + ',' +
        csv_text(utf8(worked.assay.target)) + ',' + number(volumes.settings.added) + ',' +
        number(volumes.settings.removed) + ',' + number(worked.results.factor) + ',' +
        number(worked.assay.blank_cpm) + ',';
    for (std::size_t i = 0; i < worked.results.samples.size(); ++i) {
        const vorn::Sample& sample = worked.assay.samples[i];
        const vorn::SampleResult& result = worked.results.samples[i];
        const int entry = static_cast<int>(i + 1);
        out += file_part;
        out += std::to_string(entry);
        out += ',';
        out += csv_text(utf8(sample.name));
        out += ',';
        out += number(sample.initial_cpm);
        out += ',';
        out += number(result.toluene_corrected);
        out += ',';
        out += number(result.blank_corrected);
        out += ',';
        out += number(result.fold);
        out += entry == worked.assay.basal_level ? ",1\n" : ",0\n";
    }
}

void append_json_samples(std::string& out, const WorkedFile& worked) {
    out += ",\n    \"samples\": [";
    for (std::size_t i = 0; i < worked.results.samples.size(); ++i) {
        const vorn::Sample& sample = worked.assay.samples[i];
        const vorn::SampleResult& result = worked.results.samples[i];
        // Each piece appended on its own, without joined temporaries: a million samples.
        out += i == 0 ? "\n" : ",\n";
        out += "      {\"entry\": ";
        out += std::to_string(i + 1);
        out += ", \"name\": ";
        out += json_text(utf8(sample.name));
        out += ", \"initial_cpm\": ";
        out += number(sample.initial_cpm);
        out += ", \"toluene_corrected\": ";
        out += number(result.toluene_corrected);
        out += ", \"blank_corrected\": ";
        out += number(result.blank_corrected);
        out += ", \"fold\": ";
        out += number(result.fold);
        out += '}';
    }
    out += worked.results.samples.empty() ? "]" : "\n    ]";
}

// Each file's report from a new page, then its chart of the replicate groups (that of
// `vorn chart --summary`) on a page of its own.
void write_pdf(CommandIo& io, const TableOptions& options, const Volumes& volumes) {
    std::vector<vorn::TypesetReport> reports;
    vorn::PdfInfo info{"", std::string("vorn ") + kVornVersion, utc_now_iso8601()};
    for (const std::string& file : options.files) {
        WorkedFile worked{file, read_results(io, file), {}};
        worked.results = vorn::calculate_folds(worked.assay, volumes.settings);
        // The title box holds code page 437, as the file does; the name is UTF-8.
        const std::string title_name = vorn::utf8_to_cp437(file_name_text(base_name(file)));
        reports.push_back({vorn::report_lines(worked.assay, worked.results, title_name),
                           volumes_line(volumes), fold_chart_of(worked, volumes, true)});
        info.title += (info.title.empty() ? "" : ", ") + file_name_text(base_name(file));
    }
    const std::string pdf = vorn::report_pdf(reports, system_paper_size(), info);
    if (pdf.empty()) {
        fail(io, kExitIoError, "the PDF could not be made");
    }
    OutputRules rules = output_rules(options.files, volumes, options.force);
    rules.picture = "PDF";
    write_output(io, options.output, pdf, rules);
}

}  // namespace

int run_report(CommandIo& io, const TableOptions& options) {
    const Volumes volumes = choose_volumes(io, options.volumes.added, options.volumes.removed);
    if (options.format == "pdf") {
        write_pdf(io, options, volumes);
        return kExitDone;
    }
    TableWriter writer;
    writer.csv_header =
        "file,cell_line,target,added_ul,removed_ul,factor,blank_cpm,entry,name,initial_cpm,"
        "toluene_corrected,blank_corrected,fold,basal\n";
    writer.text = [&](std::string& out, const WorkedFile& worked) {
        append_text(out, worked, volumes);
    };
    writer.csv = [&](std::string& out, const WorkedFile& worked) {
        append_csv(out, worked, volumes);
    };
    writer.json_list = append_json_samples;
    write_tables(io, options, volumes, writer);
    return kExitDone;
}

}  // namespace commands
