// The printed report's text: the title box with the results file's name, the assay header
// and one line per sample. The printer and `vorn report --format text` both send it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/assay.h"
#include "core/fold_calculation.h"

namespace vorn {

// The report as code page 437 bytes (the frame's double lines among them), its lines
// separated by '\n', with no line end after the closing rule. `results` is the calculation
// for `assay`. A file name longer than 12 characters keeps the title box's right edge where
// it can, by taking blanks away after the name.
std::string report_text(const Assay& assay, const FoldResults& results,
                        const std::string& file_name);
// The same report as UTF-8 for a terminal or a text file: every byte of the assay's texts as
// the glyph the screen shows for it (a control character too), and the file's name (any
// bytes: a path's last part) through printable_utf8, so that nothing in either can move the
// cursor or break a line of the title box.
std::string report_text_utf8(const Assay& assay, const FoldResults& results,
                             std::string_view file_name);
// Appends that text to `text`, as `vorn report` does for file after file.
void append_report_text_utf8(std::string& text, const Assay& assay, const FoldResults& results,
                             std::string_view file_name);

// The printed report's lines (code page 437 bytes, no line ends) in the parts a typesetter
// lays out on pages: what comes before the table (the title box and the assay header, with
// their empty lines), the table's heading (the column names and the rule under them), one
// line per sample, and the closing rule. Joined with '\n' they are report_text().
struct ReportLines {
    std::vector<std::string> opening;
    std::vector<std::string> heading;
    std::vector<std::string> rows;
    std::string closing;
};
ReportLines report_lines(const Assay& assay, const FoldResults& results,
                         const std::string& file_name);

}  // namespace vorn
