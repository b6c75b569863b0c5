// vorn report: every sample of one or more results files, as the printed report's text, as
// csv rows for a spreadsheet, or as json.
#include <string>

#include "commands/command_list.h"
#include "commands/command_support.h"
#include "core/report_text.h"

namespace commands {

namespace {

// The printed report, then a line under its table with the volumes behind its correction
// factor (the printed report itself has only the factor).
void append_text(std::string& out, const WorkedFile& worked, const Volumes& volumes) {
    out += vorn::report_text_utf8(worked.assay, worked.results, base_name(worked.file));
    out += "\n       Correction factor from " + describe_volumes(volumes) + "\n";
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
        out += i == 0 ? "\n" : ",\n";
        out += "      {\"entry\": " + std::to_string(i + 1);
        out += ", \"name\": " + json_text(utf8(sample.name));
        out += ", \"initial_cpm\": " + number(sample.initial_cpm);
        out += ", \"toluene_corrected\": " + number(result.toluene_corrected);
        out += ", \"blank_corrected\": " + number(result.blank_corrected);
        out += ", \"fold\": " + number(result.fold) + "}";
    }
    out += worked.results.samples.empty() ? "]" : "\n    ]";
}

}  // namespace

int run_report(CommandIo& io, const TableOptions& options) {
    const Volumes volumes = choose_volumes(io, options.volumes.added, options.volumes.removed);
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
