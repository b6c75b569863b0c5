// A PDF read back as a person and a printer see it, through poppler's tools: its text
// (pdftotext), its metadata (pdfinfo), its fonts (pdffonts) and its pages drawn
// (pdftoppm).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/cp437.h"

// What a shell command prints; the command's own failure shows as a test failure.
inline std::string tool_output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, got);
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

inline bool poppler_installed() {
    return std::system("command -v pdftotext pdfinfo pdffonts pdftoppm >/dev/null 2>&1") == 0;
}

// The text of one page (from 1), or of all pages when `page` is 0, laid out in its columns.
inline std::string pdf_text(const std::string& path, int page = 0) {
    const std::string pages =
        page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return tool_output("pdftotext -layout -enc UTF-8" + pages + " '" + path + "' -");
}

// A field of pdfinfo ("Title", "Pages", "Page size"; dates in ISO 8601).
inline std::string pdf_info(const std::string& path, const std::string& field) {
    const std::string info = tool_output("pdfinfo -isodates '" + path + "'");
    const std::size_t start = info.find(field + ":");
    if (start == std::string::npos) {
        return "";
    }
    const std::size_t value = info.find_first_not_of(' ', start + field.size() + 1);
    return info.substr(value, info.find('\n', value) - value);
}

// The lines of a text with their blanks at either end taken off, empty lines and form feeds
// left out: what the lines of a page say, whatever margin the page has.
inline std::vector<std::string> trimmed_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(" \f\r");
        if (first != std::string::npos) {
            const std::size_t last = line.find_last_not_of(" \f\r");
            lines.push_back(line.substr(first, last - first + 1));
        }
        start = end + 1;
    }
    return lines;
}

// A line with every run of blanks inside it made one blank: pdftotext places words in the
// columns their positions give, and may be one column out where two fonts meet (the frame's
// box-drawing glyphs come from another font than the letters).
inline std::string single_spaced(const std::string& line) {
    std::string spaced;
    for (const char c : line) {
        if (c != ' ' || spaced.empty() || spaced.back() != ' ') {
            spaced += c;
        }
    }
    return spaced;
}

inline std::vector<std::string> single_spaced(const std::vector<std::string>& lines) {
    std::vector<std::string> spaced;
    for (const std::string& line : lines) {
        spaced.push_back(single_spaced(line));
    }
    return spaced;
}

// The same for code page 437 lines, such as the report's.
inline std::vector<std::string> trimmed_cp437_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += cp437_to_utf8(line) + "\n";
    }
    return trimmed_lines(text);
}

// How much of a page drawn in grey at 20 dots per inch is ink (0: a blank page).
inline double ink_on_page(const std::string& path, int page) {
    const std::string pgm = tool_output("pdftoppm -gray -r 20 -f " + std::to_string(page) + " -l " +
                                        std::to_string(page) + " '" + path + "'");
    // "P5\n<width> <height>\n255\n" and one byte per pixel.
    int width = 0;
    int height = 0;
    int most = 0;
    int header = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &most, &header) != 3) {
        ADD_FAILURE() << "pdftoppm drew no page " << page;
        return 0.0;
    }
    const std::string pixels = pgm.substr(static_cast<std::size_t>(header) + 1);
    std::size_t ink = 0;
    for (const char pixel : pixels) {
        ink += static_cast<unsigned char>(pixel) < 128 ? 1 : 0;
    }
    return pixels.empty() ? 0.0 : static_cast<double>(ink) / static_cast<double>(pixels.size());
}
