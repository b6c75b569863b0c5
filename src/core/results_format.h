// The results file: one assay's cell line, CAT target, counts from the blank, basal-level
// entry and every sample's name and initial counts. Computed values are never stored.
#pragma once

#include <string>
#include <string_view>

#include "core/assay.h"

namespace vorn {

// Reads a results file's bytes. Text values are read whole (without trailing blanks, cut to
// 10 or 15 characters); a count of 0 ends the list at that entry, as does a sample named
// ENDHER...; at most 100 samples are read. A count so small that the file would write it
// as 0.000000 is kept as the unusable-counts marker 0.33, so that the samples after it stay.
// A missing marker, a file that ends early, and a count or blank that is not a finite number
// below 1e15 make the file unreadable: the error names the file and the line.
Parsed<Assay> read_results_file(std::string_view bytes, const std::string& file_name);

// The exact bytes of the results file `file_name` (also its first line) for the assay: CR LF
// line ends, numbers with six decimals. Samples are written up to the first with counts of
// 0.0, at most 100.
std::string write_results_file(const Assay& assay, const std::string& file_name);

// The assay as reading its file gives it back: numbers rounded to six decimals, text values
// without trailing blanks and cut to their fields, the list up to a count that would read
// as 0 or a name that would end it. read_results_file(write_results_file(a)) equals this.
Assay as_stored(const Assay& assay);

}  // namespace vorn
