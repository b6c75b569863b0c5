// What the writer-first fuzz targets share: values built from the fuzzer's bytes, and the
// normalisation a file gives its values, written here on its own (not with the core's
// as_stored), so that a reader and a writer that are wrong the same way are still caught.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A text value as VORN can hold one: any bytes but NUL and the line feed (which no text
// read from a line holds), up to `longest` of them; blanks, tabs and CRs among them.
inline std::string fuzzed_text(FuzzedDataProvider& data, std::size_t longest) {
    std::string text = data.ConsumeRandomLengthString(longest);
    for (char& c : text) {
        if (c == '\0' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

// A text value as its line gives it back: trailing blanks, tabs and CRs go, the rest is cut
// to the field, and what the cut leaves at the end goes as well.
inline std::string expected_text(std::string text, std::size_t field) {
    const auto trim = [](std::string& t) {
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) {
            t.pop_back();
        }
    };
    trim(text);
    if (text.size() > field) {
        text.resize(field);
    }
    trim(text);
    return text;
}

// True when a line of that text begins with ENDHER, which ends a list.
inline bool ends_a_list(std::string_view text) {
    return text.substr(0, 6) == "ENDHER";
}

// The number as printf's "%.<decimals>f" writes it in the C locale, read back by strtod.
inline double printed_and_read(double value, int decimals) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::strtod(text, nullptr);
}

[[noreturn]] inline void writer_first_failure(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}
