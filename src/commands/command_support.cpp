#include "commands/command_support.h"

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
            fail(io, kExitIoError, "standard input cannot be read (or holds more than 1 MiB)");
        }
        return bytes;
    }
    OpenFailure failure = OpenFailure::kNone;
    TextFile* file = file_open_read(name.c_str(), &failure);
    if (file == nullptr) {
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
    return std::move(*parsed.value);
}

std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void write_output(CommandIo& io, const std::string& name, const std::string& bytes) {
    if (name == "-") {
        io.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        io.out.flush();
        if (!io.out) {
            fail(io, kExitIoError, "standard output cannot be written");
        }
        return;
    }
    TextFile* file = file_open_write(name.c_str());
    if (file == nullptr) {
        fail(io, kExitCannotCreate, name + ": cannot be created");
    }
    file_write(file, bytes);
    if (!file_commit(file)) {
        fail(io, kExitIoError, name + ": writing failed; nothing was written");
    }
}

void write_new_file(CommandIo& io, const std::string& name, const std::string& bytes, bool force) {
    if (force) {
        write_output(io, name, bytes);
        return;
    }
    if (file_exists(name.c_str())) {
        fail(io, kExitCannotCreate, name + ": already exists (--force replaces it)");
    }
    TextFile* file = file_open_write(name.c_str());
    if (file == nullptr) {
        fail(io, kExitCannotCreate, name + ": cannot be created");
    }
    file_write(file, bytes);
    switch (file_commit_new(file)) {
        case NewFile::kWritten:
            return;
        case NewFile::kExists:
            fail(io, kExitCannotCreate, name + ": already exists (--force replaces it)");
        case NewFile::kFailed:
            break;
    }
    fail(io, kExitIoError, name + ": writing failed; nothing was written");
}

Volumes choose_volumes(CommandIo& io, std::optional<int> added, std::optional<int> removed) {
    if (added.has_value() != removed.has_value()) {
        fail(io, kExitUsage, "--added and --removed go together");
    }
    if (added) {
        if (*added < vorn::kLeastAdded || *added > vorn::kMostAdded) {
            fail(io, kExitUsage, "--added: Number has to be between 10 and 1000");
        }
        if (*removed < vorn::kLeastRemoved || *removed > vorn::kMostRemoved) {
            fail(io, kExitUsage, "--removed: Number has to be between 9 and 999");
        }
        if (*removed >= *added) {
            fail(io, kExitUsage, "--removed must be less than --added");
        }
        vorn::Settings settings;
        settings.added = *added;
        settings.removed = *removed;
        return Volumes{settings, "--added/--removed"};
    }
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

std::string describe_volumes(const Volumes& volumes) {
    return "toluene " + number(volumes.settings.added) + " \u00B5l added, " +
           number(volumes.settings.removed) + " \u00B5l removed (" + volumes.source + ")";
}

std::string utf8(std::string_view cp437) {
    return cp437_to_utf8(std::string(cp437));
}

std::string file_name_text(std::string_view path) {
    return vorn::printable_utf8(path);
}

std::string number(double value) {
    return vorn::shortest_decimal(value);
}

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

std::string json_text(std::string_view utf8_text) {
    return nlohmann::json(std::string(utf8_text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void write_tables(CommandIo& io, const TableOptions& options, const Volumes& volumes,
                  const TableWriter& writer) {
    std::string out;
    if (options.format == "csv") {
        out += writer.csv_header;
    } else if (options.format == "json") {
        out += "[";
    }
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        WorkedFile worked{options.files[i], read_results(io, options.files[i]), {}};
        worked.results = vorn::calculate_folds(worked.assay, volumes.settings);
        if (options.format == "csv") {
            writer.csv(out, worked);
        } else if (options.format == "json") {
            out += i == 0 ? "\n  {\n" : ",\n  {\n";
            out += "    \"file\": " + json_text(file_name_text(worked.file));
            out += ",\n    \"cell_line\": " + json_text(utf8(worked.assay.cell_line));
            out += ",\n    \"target\": " + json_text(utf8(worked.assay.target));
            out += ",\n    \"added_ul\": " + number(volumes.settings.added);
            out += ",\n    \"removed_ul\": " + number(volumes.settings.removed);
            out += ",\n    \"factor\": " + number(worked.results.factor);
            out += ",\n    \"blank_cpm\": " + number(worked.assay.blank_cpm);
            out += ",\n    \"basal_entry\": " + std::to_string(worked.assay.basal_level);
            writer.json_list(out, worked);
            out += "\n  }";
        } else {
            writer.text(out, worked);
        }
    }
    if (options.format == "json") {
        out += options.files.empty() ? "]\n" : "\n]\n";
    }
    write_output(io, options.output, out);
}

}  // namespace commands
