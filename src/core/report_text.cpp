#include "core/report_text.h"

#include <algorithm>

#include "core/cp437.h"
#include "core/decimal.h"
#include "core/dos_text.h"
#include "core/frame_chars.h"
#include "core/text_encoding.h"

namespace vorn {

namespace {

constexpr std::size_t kBlanksAfterName = 35;
constexpr std::size_t kNameField = 13;  // "%13s"

// The title box's frame characters, as the bytes of the printed text or as UTF-8.
struct Frame {
    bool utf8 = false;

    void append(std::string& text, unsigned char frame_char, std::size_t count = 1) const {
        const char byte = static_cast<char>(frame_char);
        for (std::size_t i = 0; i < count; ++i) {
            if (utf8) {
                append_cp437_as_utf8(text, std::string_view(&byte, 1));
            } else {
                text += byte;
            }
        }
    }
};

// The most characters of a name the title box holds: its 76 less the 28 blanks before the
// name and one after it.
constexpr std::size_t kLongestNameShown = 76 - 28 - 1;
constexpr std::string_view kCutMark = "...";

// Where the character `count` characters from the start begins (UTF-8 or one byte each).
std::size_t offset_of_character(std::string_view text, std::size_t count, bool utf8) {
    if (!utf8) {
        return std::min(count, text.size());
    }
    std::size_t offset = 0;
    for (std::size_t seen = 0; offset < text.size(); ++offset) {
        if ((static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80 && seen++ == count) {
            break;
        }
    }
    return offset;
}

// A name too long for the box (which only a command meets: the screens' names have up to 12
// characters) is shown by its start and its end ("...", the extension kept), so that the
// box keeps its right edge.
std::string name_in_box(std::string_view file_name, std::size_t width, bool utf8) {
    if (width <= kLongestNameShown) {
        return std::string(file_name);
    }
    const std::size_t kept = (kLongestNameShown - kCutMark.size()) / 2;
    std::string shown(file_name.substr(0, offset_of_character(file_name, kept, utf8)));
    shown += kCutMark;
    shown += file_name.substr(offset_of_character(file_name, width - kept, utf8));
    return shown;
}

// The box around the file's name, which is `width` characters in the text's own encoding.
void title_box(std::string& text, std::string_view whole_name, std::size_t whole_width,
               const Frame& frame) {
    const std::string file_name = name_in_box(whole_name, whole_width, frame.utf8);
    const std::size_t width = std::min(whole_width, kLongestNameShown);
    text += "\n ";
    frame.append(text, kFrameTopLeft);
    frame.append(text, kFrameHorizontal, 76);
    frame.append(text, kFrameTopRight);
    text += "\n ";
    frame.append(text, kFrameVertical);
    // "                            %13s"
    text.append(28, ' ');
    text.append(width < kNameField ? kNameField - width : 0, ' ');
    text.append(file_name);
    const std::size_t overflow = width > kNameField ? width - kNameField : 0;
    text.append(overflow < kBlanksAfterName ? kBlanksAfterName - overflow : 1, ' ');
    frame.append(text, kFrameVertical);
    text += "\n ";
    frame.append(text, kFrameBottomLeft);
    frame.append(text, kFrameHorizontal, 76);
    frame.append(text, kFrameBottomRight);
    text += "\n";
}

// The basal sample's name, or nothing when the basal level names no entry of the list.
std::string basal_name(const Assay& assay, const FoldResults& results) {
    const std::optional<std::size_t> basal = basal_index(assay, results);
    return basal ? assay.samples[*basal].name : "";
}

// "%<width>.2f", with a point in every locale.
void append_two_decimals(std::string& text, double value, std::size_t width = 0) {
    append_fixed_decimals(text, value, 2, width);
}

void assay_header(std::string& text, const Assay& assay, const FoldResults& results) {
    text.append(28, ' ');
    append_format(text, "Cell line used was %s\n", assay.cell_line.c_str());
    append_format(text, "            CAT target was %-15s", assay.target.c_str());
    text += "  Counts from the blank = ";
    append_two_decimals(text, assay.blank_cpm);
    text += "\n       Correction factor is ";
    append_two_decimals(text, results.factor);
    append_format(text, "               %s ", basal_name(assay, results).c_str());
    text += "is basal level (1 fold)\n\n";
}

void table_heading(std::string& text) {
    text += "      #   Clone            Initial     T-Corr.";
    text += "     B.-Corr.    Times fold\n ";
    text.append(78, static_cast<char>(kFrameHorizontal));
    text += "\n";
}

void sample_lines(std::string& text, const Assay& assay, const FoldResults& results) {
    for (std::size_t i = 0; i < results.samples.size(); ++i) {
        const Sample& sample = assay.samples[i];
        const SampleResult& result = results.samples[i];
        append_format(text, "     %2d. %-15s", static_cast<int>(i + 1), sample.name.c_str());
        append_two_decimals(text, sample.initial_cpm, 10);
        text += "  ";
        append_two_decimals(text, result.toluene_corrected, 10);
        text += "   ";
        append_two_decimals(text, result.blank_corrected, 10);
        text += "   ";
        append_two_decimals(text, result.fold, 9);
        text += '\n';
    }
}

void closing_rule(std::string& text) {
    text += ' ';
    text.append(78, static_cast<char>(kFrameHorizontal));
}

// Everything after the title box, as code page 437 bytes.
std::string report_body(const Assay& assay, const FoldResults& results) {
    std::string text;
    assay_header(text, assay, results);
    table_heading(text);
    sample_lines(text, assay, results);
    closing_rule(text);
    return text;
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

// Appends code page 437 text as UTF-8, each line's bytes as the screen shows them: a control
// character of a name shows as its glyph, and only the report's own line breaks stay.
void append_lines_as_utf8(std::string& text, std::string_view cp437) {
    for (std::size_t from = 0; from <= cp437.size();) {
        const std::size_t line_feed = std::min(cp437.find('\n', from), cp437.size());
        append_cp437_as_utf8(text, cp437.substr(from, line_feed - from));
        if (line_feed < cp437.size()) {
            text += '\n';
        }
        from = line_feed + 1;
    }
}

}  // namespace

std::string report_text(const Assay& assay, const FoldResults& results,
                        const std::string& file_name) {
    std::string text;
    title_box(text, file_name.c_str(), std::string_view(file_name.c_str()).size(), Frame{});
    return text + report_body(assay, results);
}

ReportLines report_lines(const Assay& assay, const FoldResults& results,
                         const std::string& file_name) {
    std::string opening;
    title_box(opening, file_name.c_str(), std::string_view(file_name.c_str()).size(), Frame{});
    assay_header(opening, assay, results);
    std::string heading;
    table_heading(heading);
    std::string rows;
    sample_lines(rows, assay, results);
    ReportLines lines{lines_of(opening), lines_of(heading), lines_of(rows), {}};
    closing_rule(lines.closing);
    return lines;
}

std::string report_text_utf8(const Assay& assay, const FoldResults& results,
                             std::string_view file_name) {
    std::string text;
    append_report_text_utf8(text, assay, results, file_name);
    return text;
}

void append_report_text_utf8(std::string& text, const Assay& assay, const FoldResults& results,
                             std::string_view file_name) {
    const std::string name = printable_utf8(file_name);
    title_box(text, name, utf8_length(name), Frame{true});
    append_lines_as_utf8(text, report_body(assay, results));
}

}  // namespace vorn
