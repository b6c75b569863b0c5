// Fixed-width printouts: columns aligned with blanks under a header whose names may hold
// single blanks. The header words' places set the columns, so that "dex 1nM" under
// "Sample Name" stays one name.
#include <algorithm>

#include "core/export_layout.h"

namespace vorn {

namespace {

struct Word {
    std::size_t begin = 0;  // characters from the line's start
    std::size_t end = 0;
    std::size_t byte_begin = 0;
    std::size_t byte_end = 0;
};

bool continues_character(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The line's words; two of them are one when `joined_by_one_blank` and a single blank sets
// them apart.
std::vector<Word> words_of(std::string_view line, bool joined_by_one_blank) {
    std::vector<Word> words;
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    std::size_t column = 0;
    const char* at = begin;
    while (at != end) {
        if (is_blank(*at)) {
            ++at;
            ++column;
            continue;
        }
        Word word{column, column, static_cast<std::size_t>(at - begin), 0};
        while (at != end && !is_blank(*at)) {
            if (!continues_character(*at)) {
                ++column;
            }
            ++at;
        }
        word.end = column;
        word.byte_end = static_cast<std::size_t>(at - begin);
        if (joined_by_one_blank && !words.empty() && words.back().end + 1 == word.begin) {
            words.back().end = word.end;
            words.back().byte_end = word.byte_end;
        } else {
            words.push_back(word);
        }
    }
    return words;
}

// How far a word lies from a column's header name (0 when under it), and how much of it
// lies under the name.
std::size_t distance(const Word& word, const FixedColumn& column) {
    if (word.end <= column.begin) {
        return column.begin - word.end + 1;
    }
    if (word.begin >= column.end) {
        return word.begin - column.end + 1;
    }
    return 0;
}

std::size_t overlap(const Word& word, const FixedColumn& column) {
    const std::size_t begin = std::max(word.begin, column.begin);
    const std::size_t end = std::min(word.end, column.end);
    return end > begin ? end - begin : 0;
}

}  // namespace

std::vector<FixedColumn> fixed_columns(std::string_view header) {
    std::vector<FixedColumn> columns;
    for (const Word& word : words_of(header, true)) {
        columns.push_back(FixedColumn{
            word.begin, word.end,
            std::string(header.substr(word.byte_begin, word.byte_end - word.byte_begin))});
    }
    return columns;
}

std::vector<std::string> fixed_fields(std::string_view line,
                                      const std::vector<FixedColumn>& columns) {
    std::vector<std::string> fields(columns.size());
    if (columns.empty()) {
        return fields;
    }
    std::vector<std::pair<std::size_t, std::size_t>> bytes(columns.size(), {0, 0});
    for (const Word& word : words_of(line, false)) {
        // The columns are in order and apart: the nearest lie from the last one wholly to the
        // left of the word to the first one wholly to its right.
        const auto right_of_start = std::partition_point(
            columns.begin(), columns.end(),
            [&](const FixedColumn& column) { return column.end <= word.begin; });
        std::size_t first = static_cast<std::size_t>(right_of_start - columns.begin());
        first = first > 0 ? first - 1 : 0;
        std::size_t best = first;
        for (std::size_t i = first + 1; i < columns.size(); ++i) {
            const std::size_t d = distance(word, columns[i]);
            const std::size_t best_d = distance(word, columns[best]);
            if (d < best_d ||
                (d == best_d && overlap(word, columns[i]) > overlap(word, columns[best]))) {
                best = i;
            }
            if (columns[i].begin >= word.end) {
                break;  // wholly to the right: those after it are farther
            }
        }
        auto& [begin, end] = bytes[best];
        if (begin == end) {
            begin = word.byte_begin;
        }
        end = word.byte_end;
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        fields[i] = std::string(line.substr(bytes[i].first, bytes[i].second - bytes[i].first));
    }
    return fields;
}

std::size_t word_count(std::string_view line) {
    std::size_t words = 0;
    bool in_word = false;
    for (const char c : line) {
        words += !in_word && !is_blank(c) ? 1 : 0;
        in_word = !is_blank(c);
    }
    return words;
}

}  // namespace vorn
