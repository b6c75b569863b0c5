#include "core/export_layout.h"

#include <algorithm>

namespace vorn {

namespace {

// The counts columns counters write, in the order they are looked for: counts per minute
// however the header spells it, then the first counting window, then a plate counter's
// detector-normalised counts.
constexpr std::string_view kCountsColumns[] = {"CPM",  "Counts/min", "Counts per minute",
                                               "CPMA", "CCPM1",      "CPM1"};
constexpr std::string_view kNameColumns[] = {"SAMPLE", "NAME", "SAMPLE NAME"};
// Columns that name a sample by its place in the counter. P# is the protocol number on
// tube counters, the same on every row, so it is taken only when nothing else is there.
constexpr std::string_view kPositionColumns[] = {
    "POS", "S#", "VIAL", "WNAME", "POSITION", "WELL", "SAMPLE NO", "SAMPLE #", "P#"};
// What the rows that sum up a table are called.
constexpr std::string_view kSummaryNames[] = {"mean", "average", "avg",   "total", "sum",
                                              "sd",   "stddev",  "stdev", "sem",   "cv",
                                              "%cv",  "median",  "min",   "max"};

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

char line_delimiter(const ExportOptions& options, std::string_view line) {
    switch (options.delimiter) {
        case ExportDelimiter::kComma:
            return ',';
        case ExportDelimiter::kSemicolon:
            return ';';
        case ExportDelimiter::kTab:
            return '\t';
        case ExportDelimiter::kBlanks:
            return '\0';
        case ExportDelimiter::kAuto:
            break;
    }
    return delimiter_of_line(line);
}

std::optional<std::size_t> counts_column_number(const ExportOptions& options) {
    const std::string_view column = trimmed(options.cpm_column);
    if (!all_digits(column) || column.size() > 4) {
        return std::nullopt;
    }
    const std::size_t number = static_cast<std::size_t>(std::stoi(std::string(column)));
    return number > 0 ? std::optional<std::size_t>(number) : std::nullopt;
}

std::optional<std::size_t> find_column(const std::vector<std::string>& names,
                                       std::string_view wanted) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (same_column(names[i], wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> find_counts_column(const std::vector<std::string>& names,
                                              const ExportOptions& options) {
    if (!options.cpm_column.empty() && !counts_column_number(options)) {
        return find_column(names, options.cpm_column);
    }
    for (const std::string_view name : kCountsColumns) {
        if (const auto column = find_column(names, name)) {
            return column;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> find_names_column(const std::vector<std::string>& names,
                                             const ExportOptions& options, bool& missing) {
    missing = false;
    if (!options.name_column.empty()) {
        const auto column = find_column(names, options.name_column);
        missing = !column;
        return column;
    }
    for (const std::string_view name : kNameColumns) {
        if (const auto column = find_column(names, name)) {
            return column;
        }
    }
    for (const std::string_view name : kPositionColumns) {
        if (const auto column = find_column(names, name)) {
            return column;
        }
    }
    return std::nullopt;
}

std::string counts_column_names(const ExportOptions& options) {
    if (!options.cpm_column.empty()) {
        return options.cpm_column;
    }
    return "CPM, CPMA, CCPM1 or CPM1";
}

bool is_summary_name(std::string_view name) {
    name = trimmed(name);
    if (!name.empty() && name.back() == ':') {
        name.remove_suffix(1);
    }
    // "Std. Dev." and "Std Dev" are one name; the letters decide.
    std::string key;
    for (const char c : name) {
        if (c == ' ' || c == '.') {
            continue;
        }
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '%')) {
            return false;
        }
        key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return std::find(std::begin(kSummaryNames), std::end(kSummaryNames), key) !=
           std::end(kSummaryNames);
}

ExportNote summary_note(int line, std::string_view name) {
    return ExportNote{line, "\"" + shown_text(trimmed(name)) +
                                "\" sums up the samples above it: the table ends here"};
}

}  // namespace vorn
