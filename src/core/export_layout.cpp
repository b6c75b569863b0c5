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

namespace {

// The first of the names that is one of `wanted`, the wanted names tried in their order.
// Each name's key is made once, however many names are tried.
template <class Names, class Wanted>
std::optional<std::size_t> first_column(const Names& names, const Wanted& wanted) {
    std::vector<std::string> keys;
    std::vector<std::string> without_units;
    keys.reserve(names.size());
    without_units.reserve(names.size());
    for (const std::string_view name : names) {
        keys.push_back(column_key(name));
        without_units.push_back(column_key_without_units(name));
    }
    for (const std::string_view name : wanted) {
        const std::string key = column_key(name);
        if (key.empty()) {
            continue;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (keys[i] == key || without_units[i] == key) {
                return i;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> find_column(const std::vector<std::string>& names,
                                       std::string_view wanted) {
    return first_column(names, std::initializer_list<std::string_view>{wanted});
}

bool is_counts_name(std::string_view name, const ExportOptions& options) {
    if (!options.cpm_column.empty() && !counts_column_number(options)) {
        return same_column(name, options.cpm_column);
    }
    return std::any_of(std::begin(kCountsColumns), std::end(kCountsColumns),
                       [&](std::string_view counts) { return same_column(name, counts); });
}

namespace {

// True when the text's key characters (in lower case, as column_key keeps them) hold
// `part`, one of "cpm" and "count", without a gap: a name's key lies in its line's.
bool keys_hold(std::string_view text, std::string_view part) {
    // Most lines hold no 'c' at all: memchr tells at once.
    if (text.find('c') == std::string_view::npos && text.find('C') == std::string_view::npos) {
        return false;
    }
    const char* const wanted = part.data();
    std::size_t matched = 0;
    const char* const end = text.data() + text.size();
    for (const char* at = text.data(); at != end; ++at) {
        char c = *at;
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '#' || c == '%' ||
              static_cast<unsigned char>(c) >= 0x80)) {
            continue;
        }
        // Neither "cpm" nor "count" begins again inside itself, so a mismatch starts over.
        matched = c == wanted[matched] ? matched + 1 : c == wanted[0] ? 1 : 0;
        if (matched == part.size()) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool may_name_counts(std::string_view line, const ExportOptions& options) {
    if (!options.cpm_column.empty() && !counts_column_number(options)) {
        const std::string key = column_key(options.cpm_column);
        return !key.empty() && (line.find_first_of("([{") != std::string_view::npos ||
                                column_key(line).find(key) != std::string::npos);
    }
    // Every name of the counts that counters write holds one of these.
    return keys_hold(line, "cpm") || keys_hold(line, "count");
}

std::optional<std::size_t> find_counts_column(const std::vector<std::string>& names,
                                              const ExportOptions& options) {
    if (!options.cpm_column.empty() && !counts_column_number(options)) {
        return find_column(names, options.cpm_column);
    }
    return first_column(names, kCountsColumns);
}

std::optional<std::size_t> find_counts_column(const std::vector<std::string_view>& names,
                                              const ExportOptions& options) {
    if (!options.cpm_column.empty() && !counts_column_number(options)) {
        return first_column(names, std::initializer_list<std::string_view>{options.cpm_column});
    }
    return first_column(names, kCountsColumns);
}

std::optional<std::size_t> find_names_column(const std::vector<std::string>& names,
                                             const ExportOptions& options, bool& missing) {
    missing = false;
    if (!options.name_column.empty()) {
        const auto column = find_column(names, options.name_column);
        missing = !column;
        return column;
    }
    if (const auto column = first_column(names, kNameColumns)) {
        return column;
    }
    return first_column(names, kPositionColumns);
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
    // "Std. Dev." and "Std Dev" are one name; the letters decide. No summary name is long.
    char key[8];
    std::size_t size = 0;
    for (const char c : name) {
        if (c == ' ' || c == '.') {
            continue;
        }
        if (size == sizeof key || !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '%')) {
            return false;
        }
        key[size++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    const std::string_view letters(key, size);
    return std::find(std::begin(kSummaryNames), std::end(kSummaryNames), letters) !=
           std::end(kSummaryNames);
}

ExportNote summary_note(int line, std::string_view name) {
    return ExportNote{line, "\"" + shown_text(trimmed(name)) +
                                "\" sums up the samples above it: the table ends here"};
}

}  // namespace vorn
