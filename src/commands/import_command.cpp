// vorn import: a scintillation counter's export made into a results file that the
// full-screen program loads like any other.
#include <string>
#include <utility>
#include <vector>

#include "commands/command_list.h"
#include "commands/command_support.h"
#include "core/counter_export.h"
#include "core/export_text.h"
#include "core/protocol_format.h"
#include "core/results_format.h"
#include "core/text_encoding.h"
#include "platform/directory.h"
#include "platform/files.h"

namespace commands {

namespace {

// The longest name the full-screen file chooser lists: eight characters and ".vrf".
constexpr std::size_t kChooserNameLength = kFoundNameSize - 1;

// Only the last four bytes are compared, with A to Z lowered by hand, so "PLATE1.VRF" passes
// whatever the locale. A name that is just ".vrf" has the four characters needed and passes too.
bool ends_in_vrf(const std::string& name) {
    if (name.size() < 4) {
        return false;
    }
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return extension == ".vrf";
}

// A word that matches none of the four gives kAuto instead of an error. decimal_of and layout_of
// fall back the same way.
vorn::ExportDelimiter delimiter_of(const std::string& name) {
    if (name == "comma") {
        return vorn::ExportDelimiter::kComma;
    }
    if (name == "semicolon") {
        return vorn::ExportDelimiter::kSemicolon;
    }
    if (name == "tab") {
        return vorn::ExportDelimiter::kTab;
    }
    if (name == "space") {
        return vorn::ExportDelimiter::kBlanks;
    }
    return vorn::ExportDelimiter::kAuto;
}

vorn::ExportDecimal decimal_of(const std::string& name) {
    if (name == "point") {
        return vorn::ExportDecimal::kPoint;
    }
    if (name == "comma") {
        return vorn::ExportDecimal::kComma;
    }
    return vorn::ExportDecimal::kAuto;
}

vorn::ExportLayout layout_of(const std::string& name) {
    if (name == "rows") {
        return vorn::ExportLayout::kRows;
    }
    if (name == "grid") {
        return vorn::ExportLayout::kGrid;
    }
    if (name == "blocks") {
        return vorn::ExportLayout::kBlocks;
    }
    if (name == "fixed") {
        return vorn::ExportLayout::kFixed;
    }
    return vorn::ExportLayout::kAuto;
}

// --rename 'OLD=NEW': the first '=' sets the two names apart.
std::vector<std::pair<std::string, std::string>> renames_of(CommandIo& io,
                                                            const ImportOptions& options) {
    std::vector<std::pair<std::string, std::string>> renames;
    for (const std::string& rename : options.renames) {
        const std::size_t mark = rename.find('=');
        // Both sides must have text: "x", "=x" and "x=" are refused. Since the first '=' splits,
        // "a=b=c" renames "a" to "b=c", and an old name can't itself hold a '='.
        if (mark == std::string::npos || mark == 0 || mark + 1 == rename.size()) {
            fail(io, kExitUsage,
                 "--rename " + vorn::printable_utf8(rename) +
                     ": give the old name and the new one, "
                     "as in --rename 'dexamethasone 100nM=dex 100nM'");
        }
        renames.emplace_back(rename.substr(0, mark), rename.substr(mark + 1));
    }
    // This comes after the loop, so a malformed --rename is reported before the clash with
    // --protocol.
    if (!renames.empty() && options.protocol) {
        fail(io, kExitUsage, "--rename: with --protocol the protocol names the samples");
    }
    return renames;
}

void check_command_line(CommandIo& io, const ImportOptions& options) {
    // A device, FIFO or socket (-o /dev/null, -o /dev/stdout) takes the results file's bytes
    // under any name.
    const bool stream = file_target(options.output.c_str()).kind == TargetKind::kStream;
    if (!stream && !ends_in_vrf(base_name(options.output))) {
        fail(io, kExitUsage, "-o " + options.output + ": a results file's name ends in .vrf");
    }
    if (!options.blank && !options.blank_sample) {
        fail(io, kExitUsage, "the blank is needed: --blank CPM or --blank-sample NAME");
    }
    // The range test is written positively and then negated so that a NaN is refused as well:
    // every comparison with NaN is false. Both ends, 0 and kMaxBlankCounts, are accepted.
    if (options.blank && !(*options.blank >= 0.0 && *options.blank <= vorn::kMaxBlankCounts)) {
        fail(io, kExitUsage,
             "--blank: the counts must be from 0 to " + number(vorn::kMaxBlankCounts));
    }
    // export_options reads the plate map before run_import reads the export, so with "-" for both
    // the map would use up the input first.
    if (options.plate_map && *options.plate_map == "-" && options.input == "-") {
        fail(io, kExitUsage, "--plate-map -: the export already comes from standard input");
    }
    // Either one is enough, because a protocol can stand in for --basal.
    if (!options.basal && !options.protocol) {
        fail(io, kExitUsage, "the basal level is needed: --basal N|NAME, or a --protocol");
    }
}

vorn::Protocol read_protocol(CommandIo& io, const std::string& name) {
    vorn::Parsed<vorn::Protocol> parsed = vorn::read_protocol_file(read_input(io, name), name);
    if (!parsed.ok()) {
        fail(io, kExitDataError, vorn::describe(parsed.error));
    }
    // This dereference relies on fail not returning: a failed parse must never get this far. The
    // value is moved out because parsed is a local about to go away.
    return std::move(*parsed.value);
}

// Gathers the command line into the one structure read_counter_export takes, reading the protocol
// and the plate map on the way. renames_of runs before either file is opened, so a usage error
// there comes ahead of any error in reading them.
vorn::ExportOptions export_options(CommandIo& io, const ImportOptions& options) {
    vorn::ExportOptions exported;
    exported.delimiter = delimiter_of(options.delimiter);
    exported.decimal = decimal_of(options.decimal);
    exported.layout = layout_of(options.layout);
    // Any word other than "columns" leaves this false.
    exported.column_order = options.order == "columns";
    exported.renames = renames_of(io, options);
    // An option left out becomes an empty string, so from here on it looks the same as one given
    // with an empty value.
    exported.cpm_column = options.cpm_column.value_or("");
    exported.name_column = options.name_column.value_or("");
    if (options.protocol) {
        exported.protocol = read_protocol(io, *options.protocol);
    }
    if (options.plate_map) {
        // Unlike the protocol, the plate map is passed on as unparsed text, with its name beside
        // it.
        exported.plate_map = read_input(io, *options.plate_map);
        exported.plate_map_name = *options.plate_map;
    }
    exported.cell_line = options.cell_line;
    exported.target = options.target;
    exported.blank_cpm = options.blank;
    exported.blank_sample = options.blank_sample;
    exported.basal = options.basal;
    return exported;
}

}  // namespace

// The order matters: the options are checked before any file is read, the protocol and plate map
// are read before the export, and write_output comes last. A fail at any earlier step therefore
// ends the command before the output is written.
int run_import(CommandIo& io, const ImportOptions& options) {
    check_command_line(io, options);
    const vorn::ExportOptions exported = export_options(io, options);
    const vorn::Parsed<vorn::CounterExport> parsed =
        vorn::read_counter_export(read_input(io, options.input), options.input, exported);
    if (!parsed.ok()) {
        fail(io, kExitDataError, vorn::describe(parsed.error));
    }
    for (const vorn::ExportNote& found : parsed.value->notes) {
        // A note whose line is 0 belongs to no single line and is shown as it stands; the others
        // get the export's name and line through describe.
        note(io,
             found.line > 0 ? vorn::describe({options.input, found.line, found.what}) : found.what);
    }
    const std::string file_name = base_name(options.output);
    // Only a warning, and the import goes on. "plate_01.vrf" has exactly 12 characters and gives
    // none, while "plate_001.vrf" has 13 and does.
    if (file_name.size() > kChooserNameLength) {
        note(io, "warning: " + file_name +
                     " has more than 12 characters: the full-screen file chooser will not list it");
    }
    OutputRules rules;
    // The list names the files the results were made from, with the optional two added only when
    // given. A new option that reads another file needs its entry here as well.
    rules.inputs = {options.input};
    if (options.protocol) {
        rules.inputs.push_back(*options.protocol);
    }
    if (options.plate_map) {
        rules.inputs.push_back(*options.plate_map);
    }
    rules.force = options.force;
    rules.new_file = true;
    // The results file is built with the bare file name, while the full path says where it is
    // written.
    write_output(io, options.output, vorn::write_results_file(parsed.value->assay, file_name),
                 rules);
    return kExitDone;
}

}  // namespace commands
