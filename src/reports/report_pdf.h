// The printed report typeset as a PDF, for printers that take PDF and for
// `vorn report --format pdf`: the same lines as the raw report, in DejaVu Sans Mono, whose
// box-drawing glyphs join into real frame lines, on the system's paper.
#pragma once

#include <string>
#include <vector>

#include "core/report_text.h"
#include "platform/paper_size.h"

namespace vorn {

// One results file's part of a typeset document.
struct TypesetReport {
    ReportLines lines;      // code page 437, as report_lines() gives them
    std::string note;       // a line (UTF-8) under the table; empty: none
    std::string chart_svg;  // a chart for a page of its own after the report; empty: none
};

// What the document says about itself.
struct PdfInfo {
    std::string title;    // UTF-8
    std::string creator;  // "vorn 2.2.0"
    std::string created;  // ISO 8601 ("2026-12-24T18:30:05Z"); empty: not stamped
};

// The reports as one PDF on sheets of `paper`: each report from a new page, its table
// continued on the next page, under its heading again, where the rows do not fit; each
// chart scaled to the page's width on a page of its own, turned to landscape where that
// draws a wide chart a quarter larger or more. Empty when the document cannot be made
// (cairo or librsvg failed).
std::string report_pdf(const std::vector<TypesetReport>& reports, const PaperSize& paper,
                       const PdfInfo& info);

}  // namespace vorn
