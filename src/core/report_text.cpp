#include "core/report_text.h"

#include "core/dos_text.h"
#include "core/frame_chars.h"

namespace vorn {

namespace {

// The screen's frame characters, as the bytes of the report's text.
constexpr char kTopLeft = static_cast<char>(kFrameTopLeft);
constexpr char kTopRight = static_cast<char>(kFrameTopRight);
constexpr char kBottomLeft = static_cast<char>(kFrameBottomLeft);
constexpr char kBottomRight = static_cast<char>(kFrameBottomRight);
constexpr char kHorizontal = static_cast<char>(kFrameHorizontal);
constexpr char kVertical = static_cast<char>(kFrameVertical);

constexpr std::size_t kBlanksAfterName = 35;
constexpr std::size_t kNameField = 13;  // "%13s"

void closing_rule(std::string& text) {
    text += ' ';
    text.append(78, kHorizontal);
}

// The lines of a text that ends with a line end.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void title_box(std::string& text, const std::string& file_name) {
    text += "\n ";
    text += kTopLeft;
    text.append(76, kHorizontal);
    text += kTopRight;
    text += "\n ";
    text += kVertical;
    append_format(text, "                            %13s", file_name.c_str());
    const std::size_t overflow = file_name.size() > kNameField ? file_name.size() - kNameField : 0;
    text.append(overflow < kBlanksAfterName ? kBlanksAfterName - overflow : 1, ' ');
    text += kVertical;
    text += "\n ";
    text += kBottomLeft;
    text.append(76, kHorizontal);
    text += kBottomRight;
    text += "\n";
}

// The basal sample's name, or nothing when the basal level names no entry of the list.
std::string basal_name(const Assay& assay, const FoldResults& results) {
    const std::optional<std::size_t> basal = basal_index(assay, results);
    return basal ? assay.samples[*basal].name : "";
}

void assay_header(std::string& text, const Assay& assay, const FoldResults& results) {
    text.append(28, ' ');
    append_format(text, "Cell line used was %s\n", assay.cell_line.c_str());
    append_format(text, "            CAT target was %-15s", assay.target.c_str());
    append_format(text, "  Counts from the blank = %.2f\n", assay.blank_cpm);
    append_format(text, "       Correction factor is %.2f", results.factor);
    append_format(text, "               %s ", basal_name(assay, results).c_str());
    text += "is basal level (1 fold)\n\n";
}

void table_heading(std::string& text) {
    text += "      #   Clone            Initial     T-Corr.";
    text += "     B.-Corr.    Times fold\n ";
    text.append(78, kHorizontal);
    text += "\n";
}

void sample_lines(std::string& text, const Assay& assay, const FoldResults& results) {
    for (std::size_t i = 0; i < results.samples.size(); ++i) {
        const Sample& sample = assay.samples[i];
        const SampleResult& result = results.samples[i];
        append_format(text, "     %2d. %-15s", static_cast<int>(i + 1), sample.name.c_str());
        append_format(text, "%10.2f ", sample.initial_cpm);
        append_format(text, " %10.2f", result.toluene_corrected);
        append_format(text, "   %10.2f ", result.blank_corrected);
        append_format(text, "  %9.2f\n", result.fold);
    }
}

}  // namespace

std::string report_text(const Assay& assay, const FoldResults& results,
                        const std::string& file_name) {
    std::string text;
    title_box(text, file_name);
    assay_header(text, assay, results);
    table_heading(text);
    sample_lines(text, assay, results);
    closing_rule(text);
    return text;
}

ReportLines report_lines(const Assay& assay, const FoldResults& results,
                         const std::string& file_name) {
    std::string opening;
    title_box(opening, file_name);
    assay_header(opening, assay, results);
    std::string heading;
    table_heading(heading);
    std::string rows;
    sample_lines(rows, assay, results);
    ReportLines lines{lines_of(opening), lines_of(heading), lines_of(rows), {}};
    closing_rule(lines.closing);
    return lines;
}

}  // namespace vorn
