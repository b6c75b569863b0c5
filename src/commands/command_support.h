// What the commands share: reading their inputs, writing their outputs (whole or not at all
// when they go to a file), the toluene volumes they calculate with, and the text
// conversions of names and numbers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_list.h"
#include "commands/commands.h"
#include "core/assay.h"
#include "core/fold_calculation.h"
#include "core/normalisation.h"

struct TextFile;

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
using vorn::base_name;

// What an output may replace. Whatever the rules, an output is never one of the inputs
// (the same file, links and hard links followed), a directory or a block device, and a
// character device, FIFO or socket is written into, never replaced.
struct OutputRules {
    std::vector<std::string> inputs;  // the files the command reads ("-" is none)
    // Replace an existing VORN data file (*.vrf, *.vrp, defaults.vrn, in any case), or with
    // new_file any existing file.
    bool force = false;
    bool new_file = false;  // an existing file is kept unless `force`
    // "PDF" or "PNG" for an output that is no text: refused (64) when it would go to a
    // terminal, as standard output or under any name (a device, a link to one).
    std::string picture;
};

// An output written as it is made: to standard output for "-", straight into a character
// device, FIFO or socket, else into a temporary file that takes the output's name only when
// finish() has written it whole, so that a file is written completely or not at all. A
// target the rules refuse ends the command when the output is opened (73); a failed write
// ends it (74) with a message that says what the output's name now holds.
class Output {
  public:
    Output(CommandIo& io, const std::string& name, const OutputRules& rules);
    // An output not finished is given up: a file's name keeps what it had.
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view bytes);
    void finish();

  private:
    CommandIo& io_;
    std::string name_;
    bool new_file_ = false;
    TextFile* file_ = nullptr;  // nullptr: standard output
};

// Writes an output made whole beforehand (a chart, a PDF) by the rules of an Output; the
// first form keeps VORN's data files and takes no inputs into account.
void write_output(CommandIo& io, const std::string& name, const std::string& bytes);
void write_output(CommandIo& io, const std::string& name, const std::string& bytes,
                  const OutputRules& rules);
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
// The rules of an output made from `inputs` with `volumes` (a defaults.vrn they were read
// from is an input too), replacing VORN's files only with `force`.
OutputRules output_rules(std::vector<std::string> inputs, const Volumes& volumes, bool force);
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
// A value that may be missing: in csv an empty field, in json null, in a text table "-"
// (with two decimals when it is there).
std::string csv_number(const std::optional<double>& value);
std::string json_number(const std::optional<double>& value);
std::string two_decimals(const std::optional<double>& value);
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
// in the chosen format (json: an array with one object per file). Each file's part goes to
// the output as soon as it is made, so only one input file is in memory at a time; a file
// output still appears whole or not at all.
void write_tables(CommandIo& io, const TableOptions& options, const Volumes& volumes,
                  const TableWriter& writer);

}  // namespace commands
