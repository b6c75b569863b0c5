// The command line of the batch commands: options parsed with CLI11, the usage text, and
// the exit status of every way a command ends.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <limits>
#include <type_traits>
#include <utility>

#include "commands/command_list.h"
#include "commands/command_support.h"
#include "core/decimal.h"
#include "core/text_encoding.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace commands {

namespace {

// Turns the words of a command line into one filled options struct, passes it to the matching run
// function and returns the exit status. The constructor of CommandLine has each argument struct
// register its options on its own subcommand; parse then fills those structs, and run, called only
// when parse gave no status, takes the finished options from the chosen one's get(). CLI11 keeps
// references into these structs, so they must stay at the same address from registration to the
// end of parsing. Parse errors become usage errors in parse, a CommandFailure becomes its status
// in run, and what escapes both is caught in run_command_line.
constexpr const char* kUsage =
    "usage:\n"
    "  vorn                                   the full-screen program\n"
    "  vorn --help | -h                       this text\n"
    "  vorn --version | -V                    the version\n"
    "  vorn report  [--format text|csv|json|pdf] [--added UL --removed UL] [--force]\n"
    "               [-o FILE] RESULTS.vrf...\n"
    "  vorn summary [--format text|csv|json] [--normalise TABLE] [--added UL --removed UL]\n"
    "               [--force] [-o FILE] RESULTS.vrf...\n"
    "  vorn import  [--protocol FILE.VRP] [--cell-line TEXT] [--target TEXT]\n"
    "               (--blank CPM | --blank-sample NAME) [--basal N|NAME]\n"
    "               [--name-column COL] [--cpm-column COL|N] [--rename 'OLD=NEW']...\n"
    "               [--layout auto|rows|grid|blocks|fixed] [--order rows|columns]\n"
    "               [--plate-map FILE] [--delimiter auto|comma|semicolon|tab|space]\n"
    "               [--decimal auto|point|comma]\n"
    "               [--force] -o OUT.vrf EXPORT\n"
    "  vorn chart   [--summary] [--log] [--normalise TABLE] [--width PX] [--height PX]\n"
    "               [--added UL --removed UL] [--force] -o FILE.svg|.png|.pdf RESULTS.vrf\n"
    "  vorn chart   --experiment [--error sem|sd|ci95] [--log] [--normalise TABLE] ...\n"
    "               -o FILE.svg|.png|.pdf RESULTS.vrf...\n"
    "  vorn experiment [--format text|csv|json] [--normalise TABLE] [--per-file]\n"
    "               [--added UL --removed UL] [--force] [-o FILE] RESULTS.vrf...\n"
    "\n"
    "\"-\" as a file reads standard input or writes standard output. Without --added and\n"
    "--removed the volumes come from defaults.vrn in the current directory, else 500 and 400.\n"
    "\"vorn COMMAND --help\" describes a command; \"man vorn\" has the details (in a clone\n"
    "of VORN's sources, before installing: \"man -l doc/vorn.1\").\n";

// A value of an option that is remembered only when given.
template <class T>
struct Optional {
    // CLI11 writes here through a reference, so this object must not be moved or copied elsewhere
    // between add_to and the parse.
    T value{};
    // Owned by the CLI11 app and null until add_to has run; the argument structs use it to tie
    // options together with excludes and needs.
    CLI::Option* option = nullptr;

    void add_to(CLI::App& command, const std::string& name, const std::string& description) {
        option = command.add_option(name, value, description);
    }
    // Asks CLI11 how often the option was seen instead of looking at the value, so a text that was
    // given but is empty still counts as given. Needs add_to first, since the option pointer is
    // followed without a test.
    std::optional<T> get() const {
        return option->count() > 0 ? std::optional<T>(value) : std::nullopt;
    }
};

// The value of a number option: a plain decimal number of the C locale, whatever the
// process's locale. Leading zeros mean nothing ("0300" is 300) and "-0" is 0; hexadecimal,
// octal, an exponent, "inf", blanks and the empty text are usage errors that name the
// option and the text. std::strtol and CLI11's own conversion would take "0x1F4" as 500 and
// "0300" as octal 192. Every number option of the commands is one of these: DecimalOption<int>
// for whole numbers (--added, --removed), DecimalOption<double> where decimals are allowed
// (--blank, and --width/--height with their range). Remembered only when given. A range is
// checked on the number read here: CLI::Range would read the text its own way first.
template <class T>
struct DecimalOption {
    // Set only by the callback below, which CLI11 runs for an option that was given; an empty
    // value therefore means not given, and get() needs no look at the count.
    std::optional<T> value;
    CLI::Option* option = nullptr;

    // The option is registered as text with a callback, so CLI11 passes the word through
    // unconverted and read_decimal alone decides what is a number. Both ends of the range are
    // allowed values.
    void add_to(CLI::App& command, const std::string& name, const std::string& description,
                std::optional<std::pair<T, T>> range = std::nullopt) {
        option = command.add_option_function<std::string>(
            name,
            [this, name, range](const std::string& text) {
                value = read_decimal(name, text);
                // The number is already stored when the range is checked; a refused one does no
                // harm because the exception ends the parse, and run is not reached.
                if (range && (*value < range->first || *value > range->second)) {
                    throw CLI::ValidationError(name, "\"" + text + "\" is not from " +
                                                         std::to_string(range->first) + " to " +
                                                         std::to_string(range->second));
                }
            },
            description);
        // CLI11 sees a text option here and would label it as text in the command's help, so the
        // kind of number is named by hand.
        option->type_name(std::is_integral_v<T> ? "INT" : "NUMBER");
    }
    std::optional<T> get() const { return value; }

  private:
    // Throws CLI::ValidationError, a kind of CLI::ParseError, so a bad number reaches the user
    // through usage_error like CLI11's own refusals.
    static T read_decimal(const std::string& name, const std::string& text) {
        if constexpr (std::is_integral_v<T>) {
            const std::optional<long long> number = vorn::plain_whole_number(text);
            // The text is read as a long long first and then held against the limits of T, so a
            // number too large is refused instead of wrapped: with a 32-bit int, 3000000000 reads
            // well but exceeds 2147483647 and is an error.
            if (!number || *number < std::numeric_limits<T>::min() ||
                *number > std::numeric_limits<T>::max()) {
                throw CLI::ValidationError(name, refusal(text, "a whole decimal number"));
            }
            return static_cast<T>(*number);
        } else {
            const std::optional<double> number = vorn::plain_decimal(text);
            if (!number) {
                throw CLI::ValidationError(name, refusal(text, "a decimal number"));
            }
            return static_cast<T>(*number);
        }
    }
    static std::string refusal(const std::string& text, const char* wanted) {
        return "\"" + text + "\" is not " + wanted;
    }
};

// --added/--removed, each remembered only when given.
struct VolumeArguments {
    DecimalOption<int> added;
    DecimalOption<int> removed;

    void add_to(CLI::App& command) {
        added.add_to(command, "--added", "microliters of toluene added");
        removed.add_to(command, "--removed", "microliters of toluene removed");
    }
    // Each volume stays separate: with only --added 300 given, the first member holds 300 and the
    // second is empty.
    VolumeOptions options() const { return VolumeOptions{added.get(), removed.get()}; }
};

// --normalise TABLE (also spelt --normalize), remembered only when given.
void add_normalise(CLI::App& command, Optional<std::string>& normalise) {
    normalise.add_to(command, "--normalise,--normalize",
                     "a table of each sample's normaliser: entry,value or file,entry,value");
}

// The options shared by report and summary. Plain settings are bound straight to the members of
// options, which keep their defaults when not given; the remembered ones are merged in by get().
struct TableArguments {
    TableOptions options;
    VolumeArguments volumes;
    Optional<std::string> normalise;

    // The two flags mark where the commands differ: summary takes --normalise, report takes pdf as
    // a format. An option not registered here is refused by CLI11 as unknown.
    void add_to(CLI::App& command, bool normalisable = false, bool pdf = false) {
        if (normalisable) {
            add_normalise(command, normalise);
        }
        if (pdf) {
            command.add_option("--format", options.format, "text, csv, json or pdf (text)")
                ->check(CLI::IsMember({"text", "csv", "json", "pdf"}));
        } else {
            command.add_option("--format", options.format, "text, csv or json (text)")
                ->check(CLI::IsMember({"text", "csv", "json"}));
        }
        volumes.add_to(command);
        command.add_option("-o,--output", options.output, "the output file (standard output)");
        command.add_flag("--force", options.force,
                         "replace an existing .vrf, .vrp or defaults.vrn");
        command.add_option("files", options.files, "results files (- reads standard input)")
            ->required();
    }
    // Works on a copy, so the bound options stay as the parse left them and get() can be called
    // again with the same result.
    TableOptions get() const {
        TableOptions table = options;
        table.volumes = volumes.options();
        // For report, --normalise was not registered and its option pointer is null; calling get()
        // on it then would follow that null pointer.
        if (normalise.option != nullptr) {
            table.normalise = normalise.get();
        }
        return table;
    }
};

// The options of import. Settings with a default are bound directly to options, while those whose
// absence matters are kept apart and copied over in get().
struct ImportArguments {
    ImportOptions options;
    Optional<std::string> protocol, cell_line, target, blank_sample, basal, name_column, cpm_column;
    Optional<std::string> plate_map;
    DecimalOption<double> blank;

    void add_to(CLI::App& command) {
        protocol.add_to(command, "--protocol", "a protocol file: names, header, basal level");
        cell_line.add_to(command, "--cell-line", "the cell line");
        target.add_to(command, "--target", "the CAT target");
        blank.add_to(command, "--blank", "the counts from the blank");
        blank_sample.add_to(command, "--blank-sample", "the name of the blank's rows");
        basal.add_to(command, "--basal", "the basal-level entry number or sample name");
        name_column.add_to(command, "--name-column", "the column of the sample names");
        cpm_column.add_to(command, "--cpm-column",
                          "the column of the counts (a number: the N-th of a row table)");
        plate_map.add_to(command, "--plate-map", "the names of a plate grid's wells");
        // One value per --rename: without this, a list option would go on taking the words after
        // it. In "--rename A=B counts.csv" the file name is thus left for the export argument.
        command.add_option("--rename", options.renames, "OLD=NEW: a name of the export renamed")
            ->allow_extra_args(false);
        command.add_option("--layout", options.layout, "auto, rows, grid, blocks or fixed")
            ->check(CLI::IsMember({"auto", "rows", "grid", "blocks", "fixed"}));
        command.add_option("--order", options.order, "a plate grid's wells by rows or columns")
            ->check(CLI::IsMember({"rows", "columns"}));
        command.add_option("--delimiter", options.delimiter, "auto, comma, semicolon, tab, space")
            ->check(CLI::IsMember({"auto", "comma", "semicolon", "tab", "space"}));
        command.add_option("--decimal", options.decimal, "auto, point or comma")
            ->check(CLI::IsMember({"auto", "point", "comma"}));
        command.add_flag("--force", options.force, "replace an existing output file");
        command.add_option("-o,--output", options.output, "the results file to write (.vrf)")
            ->required();
        command.add_option("export", options.input, "the counter's export (- reads stdin)")
            ->required();
        // Giving both blanks is a usage error, whichever comes first; giving neither passes the
        // parse. Both options must be registered before this line, as it uses their pointers.
        blank.option->excludes(blank_sample.option);
    }
    // Each remembered option must be copied here by hand; one added to add_to but left out here
    // would be parsed and then silently ignored.
    ImportOptions get() const {
        ImportOptions import = options;
        import.protocol = protocol.get();
        import.cell_line = cell_line.get();
        import.target = target.get();
        import.blank = blank.get();
        import.blank_sample = blank_sample.get();
        import.basal = basal.get();
        import.name_column = name_column.get();
        import.cpm_column = cpm_column.get();
        import.plate_map = plate_map.get();
        return import;
    }
};

// The options of chart, for both its single-file form and the pooled --experiment form; the
// combinations that make no sense are refused during the parse.
struct ChartArguments {
    ChartOptions options;
    VolumeArguments volumes;
    Optional<std::string> error, normalise;
    DecimalOption<int> width, height;

    void add_to(CLI::App& command) {
        auto* summary =
            command.add_flag("--summary", options.summary, "one bar per replicate group");
        auto* experiment = command.add_flag("--experiment", options.experiment,
                                            "one bar per group, pooled over the results files");
        // The two ways of grouping bars cannot be combined. The flag pointers are kept for this
        // rule and for the one on --error.
        experiment->excludes(summary);
        error.add_to(command, "--error", "the error bars of --experiment: sem, sd or ci95");
        // "--error sd" without --experiment is a usage error, as is a word outside the three,
        // which must match in lower case.
        error.option->check(CLI::IsMember({"sem", "sd", "ci95"}))->needs(experiment);
        command.add_flag("--log", options.log, "a log2 axis (--experiment: the geometric mean)");
        add_normalise(command, normalise);
        // One range serves both sides, with both limits included. It goes to DecimalOption's own
        // check, which names the limits in its message.
        const std::pair<int, int> sides{kLeastChartSide, kMostChartSide};
        width.add_to(command, "--width", "the drawing's width in pixels", sides);
        height.add_to(command, "--height", "the drawing's height in pixels", sides);
        volumes.add_to(command);
        command.add_flag("--force", options.force,
                         "replace an existing .vrf, .vrp or defaults.vrn");
        command.add_option("-o,--output", options.output, "the chart: .svg, .png or .pdf")
            ->required();
        command.add_option("results", options.inputs, "the results files (- reads stdin)")
            ->required();
    }
    ChartOptions get() const {
        ChartOptions chart = options;
        chart.volumes = volumes.options();
        chart.error = error.get();
        chart.normalise = normalise.get();
        chart.width = width.get();
        chart.height = height.get();
        return chart;
    }
};

// The options of experiment. --normalise is always registered here, so get() can read it without
// the null test that TableArguments needs.
struct ExperimentArguments {
    ExperimentOptions options;
    VolumeArguments volumes;
    Optional<std::string> normalise;

    void add_to(CLI::App& command) {
        command.add_option("--format", options.format, "text, csv or json (text)")
            ->check(CLI::IsMember({"text", "csv", "json"}));
        add_normalise(command, normalise);
        command.add_flag("--per-file", options.per_file, "every file's fold of every group");
        volumes.add_to(command);
        command.add_flag("--force", options.force,
                         "replace an existing .vrf, .vrp or defaults.vrn");
        command.add_option("-o,--output", options.output, "the output file (standard output)");
        command.add_option("files", options.files, "results files, one per experiment")->required();
    }
    ExperimentOptions get() const {
        ExperimentOptions experiment = options;
        experiment.volumes = volumes.options();
        experiment.normalise = normalise.get();
        return experiment;
    }
};

// Must list the same names as the subcommands added in CommandLine's constructor: a command
// missing here would be refused by unknown_first_word before CLI11 sees it.
bool is_command(const std::string& word) {
    return word == "report" || word == "summary" || word == "import" || word == "chart" ||
           word == "experiment";
}

int usage_error(CommandIo& io, const std::string& what) {
    // CLI11's messages repeat the words they refuse, which may hold anything.
    io.err << "vorn: " << vorn::printable_utf8(what) << "\n"
           << "Try \"vorn --help\".\n";
    return kExitUsage;
}

// A word before any command that is not one: CLI11 would only say that a command is needed.
std::optional<std::string> unknown_first_word(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    const std::string& first = arguments[0];
    if (first == "-h" || first == "--help" || is_command(first)) {
        return std::nullopt;
    }
    return first + (first.starts_with('-') ? ": no such option" : ": no such command");
}

// The commands with their options, parsed by one CLI11 app.
class CommandLine {
  public:
    CommandLine() {
        // Exactly one subcommand must be given; run relies on this when it takes chart as the
        // remaining case.
        app_.require_subcommand(1);
        report_command_ = app_.add_subcommand("report", "every sample's corrected counts and fold");
        report_.add_to(*report_command_, false, true);
        summary_command_ =
            app_.add_subcommand("summary", "replicate groups: mean, SD, SEM, CV and fold");
        summary_.add_to(*summary_command_, true);
        import_command_ =
            app_.add_subcommand("import", "a counter's export made into a results file");
        import_.add_to(*import_command_);
        chart_command_ = app_.add_subcommand("chart", "a bar chart of the folds: SVG, PNG or PDF");
        chart_.add_to(*chart_command_);
        experiment_command_ = app_.add_subcommand(
            "experiment", "independent experiments pooled: folds, their spread and t-tests");
        experiment_.add_to(*experiment_command_);
    }

    // The exit status of the parse when it ends the run (help, a usage error).
    std::optional<int> parse(const std::vector<std::string>& arguments, CommandIo& io) {
        if (const auto unknown = unknown_first_word(arguments)) {
            return usage_error(io, *unknown);
        }
        // CLI11's parse of a vector takes words from its back, so they must be handed over last
        // word first, without the program's name.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        try {
            // Fills the argument structs and runs the number callbacks; every refusal from CLI11
            // or DecimalOption leaves here as an exception.
            app_.parse(reversed);
        } catch (const CLI::CallForHelp&) {
            // With no subcommand parsed the hand-written kUsage is shown, so a changed option must
            // be changed there too; after a command, app_.help() gives that command's own help.
            io.out << (app_.get_subcommands().empty() ? std::string(kUsage) : app_.help());
            // Flushing brings out a write error that buffering would hide, so help sent to a full
            // disk ends with the I/O status and not with success.
            if (!io.out.flush()) {
                io.err << "vorn: standard output cannot be written\n";
                return kExitIoError;
            }
            return kExitDone;
        } catch (const CLI::ParseError& error) {
            return usage_error(io, error.what());
        }
        // No value means the parse succeeded and the run goes on.
        return std::nullopt;
    }

    int run(CommandIo& io) const {
        try {
            if (report_command_->parsed()) {
                return run_report(io, report_.get());
            }
            if (summary_command_->parsed()) {
                return run_summary(io, summary_.get());
            }
            if (import_command_->parsed()) {
                return run_import(io, import_.get());
            }
            if (experiment_command_->parsed()) {
                return run_experiment(io, experiment_.get());
            }
            // Reached only for chart, as one subcommand has been parsed and the other four are
            // tested above. A new command needs its own test before this line.
            return run_chart(io, chart_.get());
        } catch (const CommandFailure& failure) {
            return failure.status;
        }
    }

  private:
    CLI::App app_{"VORN: works up the counts of a CAT reporter assay", "vorn"};
    TableArguments report_;
    TableArguments summary_;
    ImportArguments import_;
    ChartArguments chart_;
    ExperimentArguments experiment_;
    CLI::App* report_command_ = nullptr;
    CLI::App* summary_command_ = nullptr;
    CLI::App* import_command_ = nullptr;
    CLI::App* chart_command_ = nullptr;
    CLI::App* experiment_command_ = nullptr;
};

}  // namespace

}  // namespace commands

// The entry that works on whatever streams the caller puts in io; arguments must not include the
// program's name. Exceptions thrown while building, parsing or running are turned into a status
// here.
int run_command_line(const std::vector<std::string>& arguments, CommandIo& io) {
    // Numbers in every output have a point, whatever locale the process was given.
    const CNumbers c_numbers;
    try {
        commands::CommandLine command_line;
        if (const auto ended = command_line.parse(arguments, io)) {
            return *ended;
        }
        return command_line.run(io);
    } catch (const std::exception& error) {
        io.err << "vorn: stopped by an internal error (" << error.what() << ")\n";
    } catch (...) {
        io.err << "vorn: stopped by an internal error\n";
    }
    // Reached only from the two handlers, since the try block returns on every path that does not
    // throw.
    return kExitInternalError;
}

// Ties the commands to the process's real streams and skips argv[0], so argc must be at least 1.
// With "vorn report a.vrf" the other overload receives "report" and "a.vrf".
int run_command_line(int argc, char** argv) {
    CommandIo io{std::cout, std::cerr,
                 [](std::string& bytes) { return read_standard_input(bytes); },
                 [] { return standard_output_is_terminal(); }};
    return run_command_line(std::vector<std::string>(argv + 1, argv + argc), io);
}
