// The values VORN's files hold and its calculation works on, as plain types: what the screens,
// the batch commands and the fuzzers share. Nothing here knows the console or the data set.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorn {

constexpr int kMaxSamples = 100;
constexpr int kNameLength = 15;      // a sample's designation
constexpr int kCellLineLength = 10;  // also the CAT target
constexpr int kTargetLength = 10;

// Counts are never refused at entry: counts that cannot be used are kept as this marker,
// counts above kMaxCounts as the other, so that no sample ever holds 0.0, which ends a list.
constexpr double kMaxCounts = 220000.0;
// The counts from the blank: more are refused wherever the blank is entered.
constexpr double kMaxBlankCounts = 60000.0;
constexpr double kUnusableCounts = 0.33;
constexpr double kTooManyCounts = 0.66;
// No counter comes near this; a number at or above it (or not finite) in a results file
// makes the file unreadable, because its fixed-point text would outgrow a line.
constexpr double kLargestStoredNumber = 1e15;

struct Sample {
    std::string name;
    double initial_cpm = 0.0;

    bool operator==(const Sample&) const = default;
};

// One assay as a results file holds it. `samples` is the list: at most 100 entries, none of
// them with counts of exactly 0.0. `basal_level` is an entry number counted from 1 and is
// not checked: a file may name an entry that is not in the list, or 0.
struct Assay {
    std::string cell_line;
    std::string target;
    double blank_cpm = 0.0;
    int basal_level = 0;
    std::vector<Sample> samples;

    bool operator==(const Assay&) const = default;
};

// A protocol file: the template of a recurring experiment, without counts. `names` holds at
// most 100 names; `names_in_file` is how many name lines the file had before its end line
// (101 or 102 only in a file edited by hand; 102 also when no end line came).
struct Protocol {
    std::string cell_line;  // "VOID" when it was left out
    std::string target;
    int basal_level = 0;
    std::vector<std::string> names;
    int names_in_file = 0;
    // The line that ended the names, read as a text value ("ENDHERE"); empty when none came.
    std::string end_line;

    bool operator==(const Protocol&) const = default;
};

// The toluene volumes, in microliters, that the change defaults dialog takes (and the
// batch commands' --added and --removed); removed must also be less than added.
constexpr int kLeastAdded = 10;
constexpr int kMostAdded = 1000;
constexpr int kLeastRemoved = 9;
constexpr int kMostRemoved = 999;

// The settings of the defaults file.
struct Settings {
    double added = 500.0;    // microliters of toluene added
    double removed = 400.0;  // and removed
    int background_color = 1;

    bool operator==(const Settings&) const = default;
};

// What is wrong with a file, and where: `line` counts the file's lines from 1 (the line after
// the last one when the file ends too early).
struct FileError {
    std::string file;
    int line = 0;
    std::string what;
};

// "exp1.vrf:12: the count of sample 3 ..." as the batch commands report it.
std::string describe(const FileError& error);

// A file read: the value, or what is wrong with the file.
template <class T>
struct Parsed {
    std::optional<T> value;
    FileError error;

    bool ok() const { return value.has_value(); }
};

}  // namespace vorn
