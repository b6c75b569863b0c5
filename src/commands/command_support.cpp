/*
 * Turns the shared needs of the commands into plain calls: bytes or an assay in, volumes chosen,
 * text converted, output written. Trouble that ends a command goes through fail(), which prints
 * one message and throws the exit status, so callers need no error returns and destructors still
 * run on the way out. An Output is checked against its rules and opened in its constructor, takes
 * bytes through write(), and needs finish() before a file counts as written. write_tables() joins
 * these pieces: it checks that the inputs exist, opens the output, then reads, calculates and
 * writes one file after another.
 */
#include "commands/command_support.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/cp437.h"
#include "core/decimal.h"
#include "core/defaults_format.h"
#include "core/results_format.h"
#include "core/text_encoding.h"
#include "platform/files.h"

namespace commands {

namespace {

std::string open_failure_text(OpenFailure failure) {
    switch (failure) {
        case OpenFailure::kTooLarge:
            return "larger than 1 MiB, which no file of VORN's is";
        case OpenFailure::kReadFailed:
            return "cannot be read";
        default:
            return "cannot be opened";
    }
}

}  // namespace

// Since this throws, a raw TextFile* held by the caller is not closed by it: close or hand over
// such a handle before calling.
void fail(CommandIo& io, int status, const std::string& message) {
    note(io, message);
    throw CommandFailure{status};
}

void note(CommandIo& io, const std::string& message) {
    // A message may hold a file's name or a file's text: never as control codes.
    io.err << "vorn: " << vorn::printable_utf8(message) << '\n';
}

std::string read_input(CommandIo& io, const std::string& name) {
    if (name == "-") {
        std::string bytes;
        if (!io.read_input(bytes)) {
            // Too much is a fault of the input, as it is for a file; else reading failed.
            if (bytes.size() > kLargestFileRead) {
                fail(io, kExitDataError,
                     "standard input: " + open_failure_text(OpenFailure::kTooLarge));
            }
            fail(io, kExitIoError, "standard input cannot be read");
        }
        return bytes;
    }
    OpenFailure failure = OpenFailure::kNone;
    TextFile* file = file_open_read(name.c_str(), &failure);
    if (file == nullptr) {
        // The status follows the reason: a file that cannot be opened gives 66, one that is too
        // large 65, and a read that broke off 74.
        const int status = failure == OpenFailure::kCannotOpen ? kExitNoInput
                           : failure == OpenFailure::kTooLarge ? kExitDataError
                                                               : kExitIoError;
        fail(io, status, name + ": " + open_failure_text(failure));
    }
    std::string bytes = file_bytes(file);
    file_close(file);
    return bytes;
}

vorn::Assay read_results(CommandIo& io, const std::string& name) {
    vorn::Parsed<vorn::Assay> parsed = vorn::read_results_file(read_input(io, name), name);
    if (!parsed.ok()) {
        fail(io, kExitDataError, vorn::describe(parsed.error));
    }
    // `parsed` is a local that is not const, so the assay can be moved out of it instead of
    // copied.
    return std::move(*parsed.value);
}

namespace {

// Changes only ASCII capitals and does not depend on the locale; a byte of 0x80 or more comes back
// as it was.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `text` is folded, so `end` has to be given in lower case. For "A.VRF" and ".vrf" the
// comparison starts at 5 - 4 = 1, the dot.
bool ends_with_any_case(const std::string& text, std::string_view end) {
    if (text.size() < end.size()) {
        return false;
    }
    for (std::size_t i = 0; i < end.size(); ++i) {
        if (lower(text[text.size() - end.size() + i]) != end[i]) {
            return false;
        }
    }
    return true;
}

// A results file, a protocol or the defaults: what the full-screen program keeps.
bool is_vorn_data_file(const std::string& path) {
    const std::string name = base_name(path);
    // The two extensions match at the end of any name, but the defaults file must match whole: the
    // equal length keeps a name that merely ends in it, with other letters before, from counting.
    return ends_with_any_case(name, ".vrf") || ends_with_any_case(name, ".vrp") ||
           (name.size() == std::string_view(vorn::kDefaultsFileName).size() &&
            ends_with_any_case(name, vorn::kDefaultsFileName));
}

// The input that is the same file as the output, if one is.
std::optional<std::string> input_that_is(const FileStamp& output,
                                         const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) {
        if (input == "-") {
            continue;
        }
        const FileStamp stamp = file_stamp(input.c_str());
        // Device and inode together identify a file whatever path leads to it; an inode number
        // alone can occur again on another device.
        if (stamp.exists && stamp.device == output.device && stamp.inode == output.inode) {
            return input;
        }
    }
    return std::nullopt;
}

// Ends the command when the rules do not let the output be written under `name`.
void check_target(CommandIo& io, const std::string& name, const OutputRules& rules) {
    const WriteTarget target = file_target(name.c_str());
    switch (target.kind) {
        case TargetKind::kDirectory:
            // fail() does not return, so these cases need no break and cannot fall into the next
            // one.
            fail(io, kExitCannotCreate, name + ": is a directory");
        case TargetKind::kBlockDevice:
            fail(io, kExitCannotCreate, name + ": is a block device, which VORN does not write");
        case TargetKind::kBrokenLink:
            fail(io, kExitCannotCreate,
                 name + ": is a link to nothing, which VORN does not replace");
        // With nothing under the name, or with a stream that is written into, nothing gets
        // replaced and the remaining rules do not apply.
        case TargetKind::kNone:
        case TargetKind::kStream:
            return;
        case TargetKind::kFile:
            break;
    }
    // This comes before `force` is looked at, which is why --force cannot lift it.
    if (const auto input = input_that_is(target.stamp, rules.inputs)) {
        fail(io, kExitCannotCreate,
             name + ": is the same file as the input " + *input +
                 ", which is never written over (not even with --force)");
    }
    // Either the name as given or the path that file_target() reports is enough to make the target
    // a kept one. With new_file and force both false, an existing "chart.svg" is replaced without
    // a question, while "a.vrf" is refused.
    const bool kept = rules.new_file || is_vorn_data_file(name) || is_vorn_data_file(target.path);
    if (kept && !rules.force) {
        fail(io, kExitCannotCreate, name + ": already exists (--force replaces it)");
    }
}

std::string create_failure_text(CreateFailure failure) {
    switch (failure) {
        case CreateFailure::kMayNotWrite:
            return "cannot be replaced: no permission to write it";
        case CreateFailure::kOwnerNotKept:
            return "cannot be replaced keeping its owner and group";
        case CreateFailure::kNotAFile:
            return "is not a file VORN writes";
        default:
            return "cannot be created";
    }
}

// Its bytes would be control codes to a terminal.
std::string not_on_a_terminal(const std::string& picture) {
    // The kind doubles as the suggested extension: "PDF" becomes "pdf" and the message ends in "-o
    // FILE.pdf".
    std::string extension = picture;
    for (char& c : extension) {
        c = lower(c);
    }
    return "a " + picture + " is not shown on a terminal: name a file with -o FILE." + extension;
}

}  // namespace

Output::Output(CommandIo& io, const std::string& name, const OutputRules& rules)
    : io_(io), name_(name), new_file_(rules.new_file && !rules.force) {
    // For "-" file_ stays null, which write() and finish() take to mean standard output. The
    // terminal test is an optional function, so it is checked for being set before it is called;
    // calling an empty one would throw.
    if (name == "-") {
        if (!rules.picture.empty() && io.out_is_terminal && io.out_is_terminal()) {
            fail(io, kExitUsage, not_on_a_terminal(rules.picture));
        }
        return;
    }
    if (const char* stream = closed_standard_stream(name.c_str())) {
        fail(io, kExitIoError,
             name + ": is " + stream + ", which is closed: nothing can be written there");
    }
    // The rules are applied before the output is opened, so a refused target is left alone.
    check_target(io, name, rules);
    CreateFailure failure = CreateFailure::kNone;
    file_ = file_open_output(name.c_str(), &failure);
    if (file_ == nullptr) {
        fail(io, kExitCannotCreate, name + ": " + create_failure_text(failure));
    }
    if (!rules.picture.empty() && file_is_terminal(file_)) {
        // A constructor that throws does not get its destructor run, so the file has to be closed
        // here before fail().
        file_close(file_);
        file_ = nullptr;
        fail(io, kExitUsage, name + ": " + not_on_a_terminal(rules.picture));
    }
    // A stream is written into whatever the rules: it replaces nothing.
    new_file_ = new_file_ && !file_is_stream(file_);
}

// finish() sets file_ to null, so a file that is still held here was not finished, for example
// because a later input was damaged and fail() threw.
Output::~Output() {
    file_close(file_);
}

void Output::write(std::string_view bytes) {
    if (file_ != nullptr) {
        // No status is taken here; for a file the outcome is reported by finish().
        file_write(file_, bytes);
        return;
    }
    io_.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing after each part makes a failed write show up in the test below, while the command
    // can still end with its status. It also leaves finish() nothing to do for standard output.
    io_.out.flush();
    if (!io_.out) {
        fail(io_, kExitIoError, "standard output cannot be written");
    }
}

void Output::finish() {
    if (file_ == nullptr) {
        return;
    }
    TextFile* file = file_;
    // Cleared before the commit, so that the destructor does not close the handle a second time,
    // even when fail() throws below. A second finish() then returns at once.
    file_ = nullptr;
    // Asked while the handle is still held, because the commit below takes it over and the last
    // message needs the answer.
    const bool stream = file_is_stream(file);
    WriteOutcome outcome = WriteOutcome::kNotWritten;
    if (new_file_) {
        switch (file_commit_new(file)) {
            case NewFile::kWritten:
                outcome = WriteOutcome::kWritten;
                break;
            case NewFile::kNotSynced:
                outcome = WriteOutcome::kNotSynced;
                break;
            // check_target() found the name free earlier, but a file may have appeared there while
            // the output was being made; the commit reports that instead of replacing it.
            case NewFile::kExists:
                fail(io_, kExitCannotCreate, name_ + ": already exists (--force replaces it)");
            case NewFile::kFailed:
                // The outcome keeps its initial kNotWritten and leads to the message at the end.
                break;
        }
    } else {
        outcome = file_commit(file);
    }
    switch (outcome) {
        case WriteOutcome::kWritten:
            return;
        case WriteOutcome::kNotSynced:
            // The file has its new content in this case, yet the command still ends with 74, so a
            // script does not take it for a confirmed success.
            fail(io_, kExitIoError,
                 name_ +
                     ": written, but the disk did not confirm it: it may not survive a "
                     "power cut");
        case WriteOutcome::kNotWritten:
            break;
    }
    // A stream may already have passed on some of the bytes, so only for a file does the message
    // say that nothing was written.
    fail(io_, kExitIoError,
         name_ + (stream ? ": writing failed" : ": writing failed; nothing was written"));
}

void write_output(CommandIo& io, const std::string& name, const std::string& bytes) {
    write_output(io, name, bytes, OutputRules{});
}

void write_output(CommandIo& io, const std::string& name, const std::string& bytes,
                  const OutputRules& rules) {
    // If write() throws, the Output goes out of scope without finish() and a file output is given
    // up.
    Output output(io, name, rules);
    output.write(bytes);
    output.finish();
}

void write_new_file(CommandIo& io, const std::string& name, const std::string& bytes, bool force) {
    OutputRules rules;
    rules.force = force;
    rules.new_file = true;
    write_output(io, name, bytes, rules);
}

Volumes choose_volumes(CommandIo& io, std::optional<int> added, std::optional<int> removed) {
    if (added.has_value() != removed.has_value()) {
        fail(io, kExitUsage, "--added and --removed go together");
    }
    // The check above makes both values present or both absent, so `removed` can be read here
    // without a test of its own. The limits also stand as digits in the messages, which have to
    // change together with the constants.
    if (added) {
        if (*added < vorn::kLeastAdded || *added > vorn::kMostAdded) {
            fail(io, kExitUsage, "--added: Number has to be between 10 and 1000");
        }
        if (*removed < vorn::kLeastRemoved || *removed > vorn::kMostRemoved) {
            fail(io, kExitUsage, "--removed: Number has to be between 9 and 999");
        }
        // The ranges overlap, so this needs its own check: 600 added and 700 removed are each
        // within their limits but are refused together.
        if (*removed >= *added) {
            fail(io, kExitUsage, "--removed must be less than --added");
        }
        vorn::Settings settings;
        settings.added = *added;
        settings.removed = *removed;
        return Volumes{settings, "--added/--removed"};
    }
    // Asking for existence first keeps the usual case, no such file, silent. A file that is there
    // but unreadable or faulty gets a note, and the command goes on with the built-in volumes.
    if (file_exists(vorn::kDefaultsFileName)) {
        TextFile* file = file_open_read(vorn::kDefaultsFileName);
        if (file != nullptr) {
            const vorn::Parsed<vorn::Settings> parsed = vorn::read_defaults_file(file_bytes(file));
            file_close(file);
            if (parsed.ok()) {
                return Volumes{*parsed.value, vorn::kDefaultsFileName};
            }
            note(io, vorn::describe(parsed.error) + "; the built-in volumes are used");
        } else {
            note(io, std::string(vorn::kDefaultsFileName) +
                         " cannot be read; the built-in volumes are used");
        }
    }
    return Volumes{vorn::Settings{}, "built-in"};
}

OutputRules output_rules(std::vector<std::string> inputs, const Volumes& volumes, bool force) {
    OutputRules rules;
    rules.inputs = std::move(inputs);
    // The source text decides this, so choose_volumes() has to store exactly this name when it
    // reads the file; with another wording the defaults file would drop out of the protected
    // inputs.
    if (volumes.source == vorn::kDefaultsFileName) {
        rules.inputs.emplace_back(vorn::kDefaultsFileName);
    }
    rules.force = force;
    return rules;
}

std::string describe_volumes(const Volumes& volumes) {
    return "toluene " + number(volumes.settings.added) + " \u00B5l added, " +
           number(volumes.settings.removed) + " \u00B5l removed (" + volumes.source + ")";
}

std::string utf8(std::string_view cp437) {
    std::string text;
    text.reserve(cp437.size());
    append_cp437_as_utf8(text, cp437);
    return text;
}

std::string file_name_text(std::string_view path) {
    return vorn::printable_utf8(path);
}

std::string number(double value) {
    return vorn::shortest_decimal(value);
}

// Every field is quoted, so commas and line feeds need no further care; only a quote is doubled:
// 5"a becomes "5""a".
std::string csv_text(std::string_view utf8_text) {
    std::string field = "\"";
    for (const char c : utf8_text) {
        if (c == '"') {
            field += '"';
        }
        field += c;
    }
    field += '"';
    return field;
}

std::string csv_number(const std::optional<double>& value) {
    return value ? number(*value) : "";
}

std::string json_number(const std::optional<double>& value) {
    return value ? number(*value) : "null";
}

std::string two_decimals(const std::optional<double>& value) {
    return value ? vorn::fixed_decimals(*value, 2) : "-";
}

namespace {

// A character that a JSON string holds as it stands, whatever the writer: printable ASCII
// but for the quote and the backslash.
bool needs_no_escape(char c) {
    // Bytes of UTF-8 beyond ASCII fail this test whether char is signed (they are negative) or
    // unsigned (they are above 0x7F), and so go to the JSON library.
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

}  // namespace

std::string json_text(std::string_view utf8_text) {
    // Most texts (the names of samples and files) are plain ASCII: quoted as they stand,
    // which is what the JSON library writes for them, without making a JSON value of each.
    if (std::all_of(utf8_text.begin(), utf8_text.end(), needs_no_escape)) {
        std::string quoted;
        // The 2 is for the surrounding quotes. An empty text also comes this way and gives just
        // those two.
        quoted.reserve(utf8_text.size() + 2);
        quoted.append(1, '"').append(utf8_text).append(1, '"');
        return quoted;
    }
    return nlohmann::json(std::string(utf8_text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void write_tables(CommandIo& io, const TableOptions& options, const Volumes& volumes,
                  const TableWriter& writer) {
    // A missing input ends the command before any output, as it did when the whole output
    // was made first; a damaged one is only found when its turn comes.
    for (const std::string& name : options.files) {
        // Standard input has no path to look up, so it is marked as existing; its size is judged
        // when read_input() reads it.
        const FileStamp stamp = name == "-" ? FileStamp{true} : file_stamp(name.c_str());
        if (!stamp.exists) {
            fail(io, kExitNoInput, name + ": " + open_failure_text(OpenFailure::kCannotOpen));
        }
        // The comparison is strict: a file of exactly the limit is accepted.
        if (static_cast<unsigned long long>(stamp.size) > kLargestFileRead) {
            fail(io, kExitDataError, name + ": " + open_failure_text(OpenFailure::kTooLarge));
        }
    }
    std::vector<std::string> inputs = options.files;
    if (options.normalise) {
        inputs.push_back(*options.normalise);  // the normalisation table is read too
    }
    // Opened before the first file is read, so a refused target costs no work. The list holds
    // every input, so none of them can be the output. If a later file is damaged, standard output
    // already has the earlier parts, whereas a file output is given up whole.
    Output output(io, options.output, output_rules(inputs, volumes, options.force));
    // One file's part at a time, in a buffer that keeps its size from file to file.
    std::string out;
    if (options.format == "csv") {
        out += writer.csv_header;
    } else if (options.format == "json") {
        out += "[";
    }
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        // The results start empty and are filled from the assay in its final place. The whole
        // object ends with each turn of the loop, which frees that file's data.
        WorkedFile worked{options.files[i], read_results(io, options.files[i]), {}};
        worked.results = vorn::calculate_folds(worked.assay, volumes.settings);
        if (options.format == "csv") {
            writer.csv(out, worked);
        } else if (options.format == "json") {
            // The comma goes before every object but the first, so no trailing comma has to be
            // removed after the last.
            out += i == 0 ? "\n  {\n" : ",\n  {\n";
            out += "    \"file\": " + json_text(file_name_text(worked.file));
            out += ",\n    \"cell_line\": " + json_text(utf8(worked.assay.cell_line));
            out += ",\n    \"target\": " + json_text(utf8(worked.assay.target));
            out += ",\n    \"added_ul\": " + number(volumes.settings.added);
            out += ",\n    \"removed_ul\": " + number(volumes.settings.removed);
            out += ",\n    \"factor\": " + number(worked.results.factor);
            out += ",\n    \"blank_cpm\": " + number(worked.assay.blank_cpm);
            out += ",\n    \"basal_entry\": " + std::to_string(worked.assay.basal_level);
            // The object is still open and the last field has no comma after it, so json_list has
            // to begin with one, as the samples list of the report does.
            writer.json_list(out, worked);
            out += "\n  }";
        } else {
            writer.text(out, worked);
        }
        output.write(out);
        // Without this the next write would repeat this file's part. The first part also carries
        // the csv header or the opening bracket.
        out.clear();
    }
    if (options.format == "json") {
        // With no files the result is "[]" on one line; otherwise the bracket closes on a line of
        // its own.
        out += options.files.empty() ? "]\n" : "\n]\n";
    }
    // Sends the closing bracket, or the csv header when there were no files; after csv or text
    // parts the buffer is empty here.
    output.write(out);
    output.finish();
}

}  // namespace commands
