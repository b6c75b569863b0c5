#include "core/export_layout.h"

#include <algorithm>

namespace vorn {

namespace {

// Columns are looked for by their keys (letters, digits, '#' and '%', in lower case), in
// this order. The counts: CPM, Counts/min, Counts per minute (counts per minute however the
// header spells it), then CPMA (the first counting window), CCPM1 (a plate counter's
// detector-normalised counts) and CPM1.
constexpr std::string_view kCountsKeys[] = {"cpm",  "countsmin", "countsperminute",
                                            "cpma", "ccpm1",     "cpm1"};
// The names: SAMPLE, NAME, SAMPLE NAME.
constexpr std::string_view kNameKeys[] = {"sample", "name", "samplename"};
// Without a names column, the columns that name a sample by its place in the counter: POS,
// S#, VIAL, WNAME, POSITION, WELL, SAMPLE NO, SAMPLE #, P#. P# is the protocol number on tube
// counters, the same on every row, so it is taken only when nothing else is there.
constexpr std::string_view kPositionKeys[] = {"pos",  "s#",       "vial",    "wname", "position",
                                              "well", "sampleno", "sample#", "p#"};
// What the rows that sum up a table are called.
constexpr std::string_view kSummaryNames[] = {"mean", "average", "avg",   "total", "sum",
                                              "sd",   "stddev",  "stdev", "sem",   "cv",
                                              "%cv",  "median",  "min",   "max"};

}  // namespace

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_number(std::string_view field) {
    return table_number(field, ExportDecimal::kPoint) || table_number(field, ExportDecimal::kComma);
}

char line_delimiter(const ExportOptions& options, std::string_view line) {
    // Fixed-width columns are set apart by blanks, whatever else the lines hold.
    if (options.delimiter == ExportDelimiter::kAuto && options.layout == ExportLayout::kFixed) {
        return '\0';
    }
    return delimiter_of(options.delimiter, line);
}

std::optional<std::size_t> counts_column_number(const ExportOptions& options) {
    const std::string_view column = trimmed(options.cpm_column);
    if (!all_digits(column) || column.size() > 4) {
        return std::nullopt;
    }
    std::size_t number = 0;
    for (const char digit : column) {
        number = number * 10 + static_cast<std::size_t>(digit - '0');
    }
    return number > 0 ? std::optional<std::size_t>(number) : std::nullopt;
}

namespace {

// The first of the names that is one of `wanted`, the wanted names tried in their order:
// each name is ranked by the first wanted name it is, and the best rank wins. Each name's
// key is made once, however many names are wanted.
template <class Names, class Wanted>
std::optional<std::size_t> first_column(const Names& names, const Wanted& wanted) {
    std::optional<std::size_t> best;
    std::size_t best_rank = std::size(wanted);
    std::size_t longest = 0;
    for (const std::string_view wanted_key : wanted) {
        longest = std::max(longest, wanted_key.size());
    }
    for (std::size_t i = 0; i < names.size() && best_rank > 0; ++i) {
        const std::string_view name = names[i];
        const ColumnKey key(name, ColumnKey::Units::kKept, longest);
        const ColumnKey without_units(has_bracket(name) ? name : std::string_view(),
                                      ColumnKey::Units::kLeftOut, longest);
        std::size_t rank = 0;
        for (const std::string_view wanted_key : wanted) {
            if (rank >= best_rank) {
                break;
            }
            if (!wanted_key.empty() && (key == wanted_key || without_units == wanted_key)) {
                best = i;
                best_rank = rank;
                break;
            }
            ++rank;
        }
    }
    return best;
}

}  // namespace

std::optional<std::size_t> find_column(const std::vector<std::string>& names,
                                       std::string_view wanted) {
    const ColumnKey key(wanted);
    return first_column(names, std::initializer_list<std::string_view>{key.text()});
}

bool is_counts_name(std::string_view name, const ExportOptions& options) {
    if (!options.cpm_column.empty() && !counts_column_number(options)) {
        return same_column(name, options.cpm_column);
    }
    constexpr std::size_t kLongest = std::string_view("countsperminute").size();
    const ColumnKey key(name, ColumnKey::Units::kKept, kLongest);
    const ColumnKey without_units(has_bracket(name) ? name : std::string_view(),
                                  ColumnKey::Units::kLeftOut, kLongest);
    return std::any_of(
        std::begin(kCountsKeys), std::end(kCountsKeys),
        [&](std::string_view counts) { return key == counts || without_units == counts; });
}

namespace {

// True when the text holds the character, in either case where it is a letter. Most
// lines hold no first letter of the key looked for at all: memchr tells at once.
bool holds_key_start(std::string_view text, char lower_case) {
    const char upper_case = lower_case >= 'a' && lower_case <= 'z'
                                ? static_cast<char>(lower_case - 'a' + 'A')
                                : lower_case;
    return text.find(lower_case) != std::string_view::npos ||
           (upper_case != lower_case && text.find(upper_case) != std::string_view::npos);
}

// True when the text's key characters hold `part` (a key) without a gap: a name's key lies
// in its line's.
bool keys_hold(std::string_view text, std::string_view part) {
    if (part.empty()) {
        return false;
    }
    const char* const end = text.data() + text.size();
    for (const char* start = text.data(); start != end; ++start) {
        if (key_char(*start) != part.front()) {
            continue;
        }
        std::size_t matched = 1;
        for (const char* at = start + 1; at != end && matched < part.size(); ++at) {
            const char c = key_char(*at);
            if (c == '\0') {
                continue;
            }
            if (c != part[matched]) {
                break;
            }
            ++matched;
        }
        if (matched == part.size()) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool may_name_counts(std::string_view line, const ExportOptions& options) {
    if (!options.cpm_column.empty() && !counts_column_number(options)) {
        const ColumnKey key(options.cpm_column);
        return !key.text().empty() &&
               (line.find_first_of("([{") != std::string_view::npos ||
                (holds_key_start(line, key.text().front()) && keys_hold(line, key.text())));
    }
    // Every name of the counts that counters write holds one of these.
    return holds_key_start(line, 'c') && (keys_hold(line, "cpm") || keys_hold(line, "count"));
}

std::optional<std::size_t> find_counts_column(const std::vector<std::string>& names,
                                              const ExportOptions& options) {
    if (!options.cpm_column.empty() && !counts_column_number(options)) {
        return find_column(names, options.cpm_column);
    }
    return first_column(names, kCountsKeys);
}

std::optional<std::size_t> find_counts_column(const std::vector<std::string_view>& names,
                                              const ExportOptions& options) {
    if (!options.cpm_column.empty() && !counts_column_number(options)) {
        const ColumnKey key(options.cpm_column);
        return first_column(names, std::initializer_list<std::string_view>{key.text()});
    }
    return first_column(names, kCountsKeys);
}

std::optional<std::size_t> find_names_column(const std::vector<std::string>& names,
                                             const ExportOptions& options, bool& missing) {
    missing = false;
    if (!options.name_column.empty()) {
        const auto column = find_column(names, options.name_column);
        missing = !column;
        return column;
    }
    if (const auto column = first_column(names, kNameKeys)) {
        return column;
    }
    return first_column(names, kPositionKeys);
}

bool names_by_position(const std::vector<std::string>& names, const ExportOptions& options) {
    return options.name_column.empty() && !first_column(names, kNameKeys) &&
           first_column(names, kPositionKeys);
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
    return ExportNote{
        line, quoted_text(trimmed(name)) + " sums up the samples above it: the table ends here"};
}

}  // namespace vorn
