/*
 * Turns the bytes of a delimited table into rows of entry number and divisor, then spreads those
 * rows over the results files as one list of divisors per file. Reading comes first and checks
 * each row by itself; matching relies on those checks and adds the ones that need the files: which
 * file a row means, whether the entry exists there, and whether a sample has exactly one row. Both
 * steps stop at the first fault and return it with the table's name and a line, so a caller gets
 * either a complete result or one message.
 */
#include "core/normalisation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "core/export_text.h"
#include "core/text_table.h"

namespace vorn {

namespace {

// ---- The columns ---------------------------------------------------------------------------

char lower(char c) {
    // Folds only A to Z, whatever the locale, so the bytes of a UTF-8 character pass unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Blanks around either name do not count: " Entry " matches "entry".
bool same_column(std::string_view a, std::string_view b) {
    a = trimmed(a);
    b = trimmed(b);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// When two columns bear the same name, the first one is used.
std::optional<std::size_t> column_of(const std::vector<std::string>& header,
                                     std::string_view name) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (same_column(header[i], name)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<int> entry_number(std::string_view field) {
    field = trimmed(field);
    // With at most three digits the number fits an int, so the result of from_chars needs no
    // check. A sign, a point or a blank inside the field is refused here; "007" passes and gives
    // 7.
    if (field.empty() || field.size() > 3 ||
        field.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    int entry = 0;
    std::from_chars(field.data(), field.data() + field.size(), entry);
    if (entry < 1 || entry > kMaxSamples) {
        return std::nullopt;
    }
    return entry;
}

// A row may be shorter than the header; a field it lacks reads as empty, and the caller then
// reports it like an empty one.
std::string field_or_empty(const TextTableRow& row, std::size_t column) {
    return column < row.fields.size() ? row.fields[column] : std::string();
}

// A field of the table (UTF-8) as a message quotes it: control characters, C1 ones too,
// become '?' (they would reach the terminal), and a long field is cut at a character.
std::string quoted(std::string_view field) {
    constexpr std::size_t kLongest = 40;
    std::size_t length = std::min(field.size(), kLongest);
    // A byte of the form 10xxxxxx continues a character, so the cut moves back to where that
    // character starts. With a two-byte character at bytes 39 and 40, the length goes from 40 to
    // 39 and the whole character is left out.
    while (length < field.size() && (static_cast<unsigned char>(field[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        // In UTF-8 the C1 controls are the byte C2 followed by 80 to 9F. The pair becomes a single
        // '?', so its second byte is stepped over below.
        const bool c1 = byte == 0xC2 && i + 1 < length &&
                        static_cast<unsigned char>(field[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(field[i + 1]) <= 0x9F;
        if (c1) {
            ++i;
        }
        text += byte < 0x20 || byte == 0x7F || c1 ? '?' : field[i];
    }
    return "\"" + text + (length < field.size() ? "...\"" : "\"");
}

// A row with more fields than the header has names: in a spreadsheet of a decimal-comma
// locale saved with commas between the columns, 0,82 is two fields, and the value would be
// read as 0 (or 1,5 as 1, silently). Empty fields after the last (a trailing delimiter) do
// not count.
constexpr const char* kMoreFieldsAdvice =
    " (a decimal comma in a table split at commas? Put semicolons or tabs between the columns, "
    "or the values in quotes)";

// Only empty fields at the end are dropped; one between filled fields still counts. A row
// "1,0.8,," has four fields and gives 2.
std::size_t fields_with_text(const TextTableRow& row) {
    std::size_t count = row.fields.size();
    while (count > 0 && trimmed(row.fields[count - 1]).empty()) {
        --count;
    }
    return count;
}

}  // namespace

Parsed<NormalisationTable> read_normalisation_table(std::string_view bytes,
                                                    const std::string& table_name) {
    const auto fail = [&](int line, const std::string& what) {
        return Parsed<NormalisationTable>{std::nullopt, FileError{table_name, line, what}};
    };
    const Parsed<TextTable> parsed = read_text_table(bytes, table_name);
    if (!parsed.ok()) {
        return {std::nullopt, parsed.error};
    }
    // Points into `parsed`, which has to outlive every use of the table below.
    const TextTable* table = &*parsed.value;
    const auto file_column = column_of(table->header, "file");
    const auto entry_column = column_of(table->header, "entry");
    const auto value_column = column_of(table->header, "value");
    // The file column may be missing; that is settled later, against the number of files. When
    // both required columns are missing, the message names "entry".
    if (!entry_column || !value_column) {
        return fail(table->header_line, std::string("the header has no column ") +
                                            (entry_column ? "value" : "entry") +
                                            " (the columns are entry,value or file,entry,value)");
    }
    NormalisationTable normalisation;
    normalisation.name = table_name;
    normalisation.has_file_column = file_column.has_value();
    normalisation.header_line = table->header_line;
    // A sample without a row is named at the line after the table.
    normalisation.end_line =
        (table->rows.empty() ? table->header_line : table->rows.back().line) + 1;
    for (const TextTableRow& row : table->rows) {
        // Checked before any field is read: under the header entry,value the row "3,0,82" has 3
        // fields against 2 and is refused, where reading on would take 0 as the value.
        if (const std::size_t fields = fields_with_text(row); fields > table->header.size()) {
            return fail(row.line, std::to_string(fields) + " fields under a header of " +
                                      std::to_string(table->header.size()) + kMoreFieldsAdvice);
        }
        NormaliserRow read;
        read.line = row.line;
        if (file_column) {
            // Kept without trimming, since match_normalisers compares it byte for byte with the
            // names of the files.
            read.file = field_or_empty(row, *file_column);
            if (read.file.empty()) {
                return fail(row.line, "no file is named");
            }
        }
        const std::string entry_text = field_or_empty(row, *entry_column);
        const auto entry = entry_number(entry_text);
        if (!entry) {
            return fail(row.line, quoted(entry_text) + " is no entry number (1 to 100)");
        }
        read.entry = *entry;
        const std::string value_text = field_or_empty(row, *value_column);
        if (trimmed(value_text).empty()) {
            return fail(row.line, "entry " + std::to_string(*entry) + " has no value");
        }
        const auto value = table_number(value_text, table->decimal);
        // The value becomes a divisor, so 0 and negative numbers are refused. Writing the test as
        // "not above 0" would refuse a NaN too.
        if (!value || !std::isfinite(*value) || !(*value > 0.0)) {
            return fail(row.line, "the value " + quoted(value_text) + " is not a number above 0");
        }
        read.value = *value;
        normalisation.rows.push_back(std::move(read));
    }
    return {std::move(normalisation), {}};
}

Parsed<std::vector<SampleNormalisers>> match_normalisers(const NormalisationTable& table,
                                                         const std::vector<NormalisedFile>& files) {
    // Without net counts the test for a quotient that is too large is passed over; all other
    // checks stay the same.
    return match_normalisers(table, files, {});
}

Parsed<std::vector<SampleNormalisers>> match_normalisers(
    const NormalisationTable& table, const std::vector<NormalisedFile>& files,
    const std::vector<std::vector<double>>& net_counts) {
    using Result = Parsed<std::vector<SampleNormalisers>>;
    const auto fail = [&](int line, const std::string& what) {
        return Result{std::nullopt, FileError{table.name, line, what}};
    };
    // Without a file column a row applies to every file, which is unambiguous only when there is
    // exactly one.
    if (!table.has_file_column && files.size() != 1) {
        return fail(table.header_line, "the table has no file column, and " +
                                           std::to_string(files.size()) +
                                           " results files are given (file,entry,value)");
    }
    std::vector<SampleNormalisers> values(files.size());
    // The table line that set each value, 0 meaning none yet; lines count from 1. It serves both
    // to find a second row for a sample and to find a sample without one.
    std::vector<std::vector<int>> line_of_value(files.size());
    for (std::size_t f = 0; f < files.size(); ++f) {
        values[f].assign(files[f].samples, 0.0);
        line_of_value[f].assign(files[f].samples, 0);
    }
    for (const NormaliserRow& row : table.rows) {
        // The files the row is for: those given as the table writes them, else those whose
        // base name it is (one file, perhaps given more than once).
        std::vector<std::size_t> targets;
        for (std::size_t f = 0; f < files.size(); ++f) {
            // A full match wins over a base name: with the files "a/x.txt" and "x.txt", a row for
            // "x.txt" goes to the second alone. A file given twice gets the row in both places.
            if (!table.has_file_column || files[f].file == row.file) {
                targets.push_back(f);
            }
        }
        if (targets.empty()) {
            for (std::size_t f = 0; f < files.size(); ++f) {
                if (base_name(files[f].file) == row.file) {
                    // Comparing with the first target is enough, as every target accepted so far
                    // has the same name. "a/x.txt" and "b/x.txt" make a row for "x.txt" a fault.
                    if (!targets.empty() && files[targets.front()].file != files[f].file) {
                        return fail(row.line, quoted(row.file) + " names two results files: " +
                                                  files[targets.front()].file + " and " +
                                                  files[f].file);
                    }
                    targets.push_back(f);
                }
            }
        }
        if (targets.empty()) {
            return fail(row.line, quoted(row.file) + " is not one of the results files given");
        }
        for (const std::size_t f : targets) {
            // Entries count from 1, the lists from 0. An entry below 1 would wrap to a huge index
            // and fail the next test.
            const auto index = static_cast<std::size_t>(row.entry - 1);
            if (index >= files[f].samples) {
                return fail(row.line, files[f].file + " has no entry " + std::to_string(row.entry) +
                                          " (its list has " + std::to_string(files[f].samples) +
                                          ")");
            }
            // Tracked by sample and not by the file name in the row, so a sample named once by
            // path and once by base name is also caught.
            if (line_of_value[f][index] != 0) {
                return fail(row.line, "entry " + std::to_string(row.entry) + " of " +
                                          files[f].file + " has a value on line " +
                                          std::to_string(line_of_value[f][index]) + " already");
            }
            // A tiny divisor can push the quotient past the largest double: 1e10 / 1e-300 is
            // infinite. Samples for which no net count was passed are not tested.
            if (f < net_counts.size() && index < net_counts[f].size() &&
                !std::isfinite(net_counts[f][index] / row.value)) {
                return fail(row.line, "entry " + std::to_string(row.entry) + " of " +
                                          files[f].file +
                                          ": the value is too near 0 to divide its net counts");
            }
            values[f][index] = row.value;
            line_of_value[f][index] = row.line;
        }
    }
    // Runs after all rows, so their order in the table does not matter. The first gap is reported,
    // by file and then by entry.
    for (std::size_t f = 0; f < files.size(); ++f) {
        for (std::size_t i = 0; i < files[f].samples; ++i) {
            if (line_of_value[f][i] == 0) {
                return fail(table.end_line, "entry " + std::to_string(i + 1) + " of " +
                                                files[f].file + " has no value");
            }
        }
    }
    return {std::move(values), {}};
}

std::string describe_normalisation(const std::string& table_name) {
    return "normalised by " + table_name;
}

// Only '/' separates: "runs/x.txt" gives "x.txt", a name without a slash comes back whole, and a
// path ending in a slash gives an empty name.
std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vorn
