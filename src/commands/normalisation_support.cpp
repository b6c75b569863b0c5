/*
 * Reads results files and works out their folds, matches a normalisation table to them, and
 * refuses file lists that would use one input twice. read_normalisers takes the list
 * read_worked_files returns, since matching needs each file's name, sample count and net counts.
 * Errors go through fail, and the code after each call relies on it not returning. The two checks
 * read no file contents, so a command can run them before reading anything.
 */
#include "commands/normalisation_support.h"

#include <algorithm>

#include "platform/files.h"

namespace commands {

std::vector<WorkedFile> read_worked_files(CommandIo& io, const std::vector<std::string>& files,
                                          const Volumes& volumes) {
    std::vector<WorkedFile> worked;
    worked.reserve(files.size());
    for (const std::string& file : files) {
        WorkedFile one{file, read_results(io, file), {}};
        // The folds come second because they are worked out from the assay just stored in the same
        // entry.
        one.results = vorn::calculate_folds(one.assay, volumes.settings);
        worked.push_back(std::move(one));
    }
    return worked;
}

std::vector<vorn::SampleNormalisers> read_normalisers(CommandIo& io,
                                                      const std::optional<std::string>& table,
                                                      const std::vector<WorkedFile>& files) {
    if (!table) {
        // The list is empty here, not one blank entry per file, so a caller must not index it by
        // file without a table.
        return {};
    }
    const vorn::Parsed<vorn::NormalisationTable> read =
        vorn::read_normalisation_table(read_input(io, *table), *table);
    if (!read.ok()) {
        fail(io, kExitDataError, vorn::describe(read.error));
    }
    std::vector<vorn::NormalisedFile> targets;
    std::vector<std::vector<double>> net_counts;
    for (const WorkedFile& file : files) {
        targets.push_back(vorn::NormalisedFile{file.file, file.results.samples.size()});
        // targets and net_counts grow together, so the same index means the same file in both. The
        // reference is used only until the next emplace_back, which may move the elements.
        std::vector<double>& nets = net_counts.emplace_back();
        for (const vorn::SampleResult& sample : file.results.samples) {
            // The net count is not held at zero: 1250 with a corrected blank of 50 gives 1200, and
            // 30 gives -20.
            nets.push_back(sample.toluene_corrected - file.results.corrected_blank);
        }
    }
    vorn::Parsed<std::vector<vorn::SampleNormalisers>> matched =
        vorn::match_normalisers(*read.value, targets, net_counts);
    if (!matched.ok()) {
        fail(io, kExitDataError, vorn::describe(matched.error));
    }
    return std::move(*matched.value);
}

void check_one_standard_input(CommandIo& io, const std::optional<std::string>& table,
                              const std::vector<std::string>& files) {
    if (table && *table == "-" && std::find(files.begin(), files.end(), "-") != files.end()) {
        fail(io, kExitUsage,
             "--normalise -: standard input is a results file already; give the table as a file");
    }
}

void check_each_file_once(CommandIo& io, const std::vector<std::string>& files) {
    const auto why = ": each results file is one experiment";
    std::vector<FileStamp> stamps;
    for (const std::string& file : files) {
        // "-" is not looked up on disk; a second "-" is caught by the name comparison below.
        stamps.push_back(file == "-" ? FileStamp{} : file_stamp(file.c_str()));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (files[i] == files[j]) {
                fail(io, kExitUsage, files[i] + " is given twice" + why);
            }
            // Inode numbers are unique only within one device, so both must agree. Requiring both
            // files to exist keeps two missing ones from matching on their stamps.
            const bool same_file = stamps[i].exists && stamps[j].exists &&
                                   stamps[i].device == stamps[j].device &&
                                   stamps[i].inode == stamps[j].inode;
            if (same_file) {
                fail(io, kExitUsage, files[i] + " is the same file as " + files[j] + why);
            }
        }
    }
}

std::string describe_normalisation(const std::optional<std::string>& table) {
    // The table's name is a file's name (any bytes): never control codes on a terminal.
    return table ? vorn::describe_normalisation(file_name_text(*table)) : "not normalised";
}

}  // namespace commands
