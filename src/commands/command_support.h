// What the commands share: reading their inputs, writing their outputs whole, the toluene
// volumes they calculate with, and the text conversions of names and numbers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_list.h"
#include "commands/commands.h"
#include "core/assay.h"
#include "core/fold_calculation.h"

namespace commands {

// Thrown by a command to end with an exit status, after its message has gone to stderr.
struct CommandFailure {
    int status;
};

// Writes "vorn: <message>" to standard error and ends the command with `status`.
[[noreturn]] void fail(CommandIo& io, int status, const std::string& message);
// Writes "vorn: <message>" to standard error and goes on.
void note(CommandIo& io, const std::string& message);

// The bytes of an input file, or of standard input for "-".
std::string read_input(CommandIo& io, const std::string& name);
// A results file read and checked; a damaged one ends the command (65).
vorn::Assay read_results(CommandIo& io, const std::string& name);

// The last part of a path: the name the full-screen program knows a file by.
std::string base_name(const std::string& path);

// Writes an output whole: to standard output for "-", else through the file layer, so that
// a file is written completely or not at all.
void write_output(CommandIo& io, const std::string& name, const std::string& bytes);
// A new file that must not replace one that exists, unless `force`.
void write_new_file(CommandIo& io, const std::string& name, const std::string& bytes, bool force);

// The toluene volumes a command calculates with, and where they came from.
struct Volumes {
    vorn::Settings settings;
    std::string source;  // "--added/--removed", "defaults.vrn" or "built-in"
};

// --added and --removed when given (both, within the change defaults dialog's limits), else
// a valid defaults.vrn in the current directory, else the built-in 500 and 400. Never
// writes defaults.vrn.
Volumes choose_volumes(CommandIo& io, std::optional<int> added, std::optional<int> removed);
// "toluene 500 µl added, 400 µl removed (built-in)"
std::string describe_volumes(const Volumes& volumes);

// A name, cell line or target of a file (code page 437 bytes) as UTF-8, every byte as the
// glyph the screen shows for it: a control character shows as its glyph (ESC as "←").
std::string utf8(std::string_view cp437);
// A file's name as given (any bytes) as printable UTF-8: bytes that are not UTF-8 as U+FFFD,
// control characters (a line feed, ESC) as their glyphs.
std::string file_name_text(std::string_view path);
// A number for csv and json: the shortest plain decimal that reads back as the same double.
std::string number(double value);
// A text field quoted for csv, as RFC 4180 writes quotes inside it.
std::string csv_text(std::string_view utf8_text);
// A text as a JSON string.
std::string json_text(std::string_view utf8_text);

// A results file read and calculated.
struct WorkedFile {
    std::string file;  // as given on the command line
    vorn::Assay assay;
    vorn::FoldResults results;
};

// The SVG of `vorn chart` for a file (with `summary`, of `vorn chart --summary`).
std::string fold_chart_of(const WorkedFile& worked, const Volumes& volumes, bool summary);

// What report and summary write of each file, in each format.
struct TableWriter {
    std::string csv_header;  // the first line of the csv
    std::function<void(std::string& out, const WorkedFile&)> text;
    std::function<void(std::string& out, const WorkedFile&)> csv;
    // The file's JSON object after its common fields (json_file_fields): its own list.
    std::function<void(std::string& out, const WorkedFile&)> json_list;
};

// Reads and calculates every file given, in order, and writes what `writer` makes of them
// in the chosen format (json: an array with one object per file), as one whole output.
void write_tables(CommandIo& io, const TableOptions& options, const Volumes& volumes,
                  const TableWriter& writer);

}  // namespace commands
