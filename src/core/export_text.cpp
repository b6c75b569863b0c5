#include "core/export_text.h"

#include <algorithm>

#include "core/cp437.h"
#include "core/text_encoding.h"

namespace vorn {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr char32_t kReplacement = 0xFFFD;
// How much of the start of a file shows whether it is UTF-16 without a mark.
constexpr std::size_t kUtf16Probe = 256;

unsigned char byte_at(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

std::string utf16_to_utf8(std::string_view bytes, bool big_endian) {
    std::string text;
    text.reserve(bytes.size() / 2 + bytes.size() / 8);
    const auto unit = [&](std::size_t at) -> char32_t {
        const unsigned first = byte_at(bytes, at);
        const unsigned second = byte_at(bytes, at + 1);
        return big_endian ? (first << 8) | second : (second << 8) | first;
    };
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const char32_t code = unit(at);
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code >= 0xD800 && code <= 0xDBFF && at + 3 < bytes.size() &&
                   unit(at + 2) >= 0xDC00 && unit(at + 2) <= 0xDFFF) {
            append_utf8(text, 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00));
            at += 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            append_utf8(text, kReplacement);
        } else {
            append_utf8(text, code);
        }
    }
    if (bytes.size() % 2 != 0) {
        append_utf8(text, kReplacement);
    }
    return text;
}

// UTF-16 without a mark: every second byte of the start of the file is 0 (the text is
// mostly ASCII, as every export is); `big_endian` tells which of the two.
bool looks_like_utf16(std::string_view bytes, bool& big_endian) {
    const std::size_t probe = std::min(bytes.size(), kUtf16Probe) & ~std::size_t{1};
    if (probe < 4) {
        return false;
    }
    bool even_zero = true;
    bool odd_zero = true;
    for (std::size_t at = 0; at < probe; at += 2) {
        even_zero = even_zero && byte_at(bytes, at) == 0;
        odd_zero = odd_zero && byte_at(bytes, at + 1) == 0;
    }
    if (even_zero == odd_zero) {
        return false;
    }
    big_endian = even_zero;
    return true;
}

// The code point that begins at `at` and its length; U+FFFD for a byte that does not begin
// well-formed UTF-8.
char32_t next_code_point(std::string_view text, std::size_t& at) {
    const unsigned char lead = byte_at(text, at);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC2 ? 2
                                        : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte_at(text, at + i);
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += length;
    return code;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_key_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' ||
           c == '%' || static_cast<unsigned char>(c) >= 0x80;
}

// The name without the parts in brackets that hold more than one letter or digit (a unit
// such as "[cpm]" or "(1/min)"; "(A)" is a counting window and stays).
std::string without_units(std::string_view name) {
    std::string kept;
    std::size_t at = 0;
    while (at < name.size()) {
        const char open = name[at];
        const char close = open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : '\0';
        const std::size_t end = close != '\0' ? name.find(close, at) : std::string_view::npos;
        if (end != std::string_view::npos &&
            column_key(name.substr(at + 1, end - at - 1)).size() > 1) {
            at = end + 1;
            continue;
        }
        kept += name[at++];
    }
    return kept;
}

}  // namespace

std::string decoded_export_text(std::string_view bytes) {
    if (bytes.size() >= 2 && byte_at(bytes, 0) == 0xFF && byte_at(bytes, 1) == 0xFE) {
        return utf16_to_utf8(bytes.substr(2), false);
    }
    if (bytes.size() >= 2 && byte_at(bytes, 0) == 0xFE && byte_at(bytes, 1) == 0xFF) {
        return utf16_to_utf8(bytes.substr(2), true);
    }
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        bytes.remove_prefix(kUtf8Mark.size());
    } else if (bool big_endian = false; looks_like_utf16(bytes, big_endian)) {
        return utf16_to_utf8(bytes, big_endian);
    }
    return is_utf8(bytes) ? std::string(bytes) : latin1_to_utf8(bytes);
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    for (;;) {
        if (!text.empty() && is_blank(text.front())) {
            text.remove_prefix(1);
        } else if (text.substr(0, kNoBreakSpace.size()) == kNoBreakSpace) {
            text.remove_prefix(kNoBreakSpace.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!text.empty() && is_blank(text.back())) {
            text.remove_suffix(1);
        } else if (text.size() >= kNoBreakSpace.size() &&
                   text.substr(text.size() - kNoBreakSpace.size()) == kNoBreakSpace) {
            text.remove_suffix(kNoBreakSpace.size());
        } else {
            break;
        }
    }
    return text;
}

std::string shown_text(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t code = next_code_point(utf8, at);
        if (code > 0 && (code < 0x20 || code == 0x7F)) {
            append_utf8(shown, cp437_to_unicode(static_cast<unsigned char>(code)));
        } else if (code == 0 || (code >= 0x80 && code < 0xA0)) {
            append_utf8(shown, kReplacement);
        } else {
            append_utf8(shown, code);
        }
    }
    return shown;
}

std::string column_key(std::string_view name) {
    std::string key;
    for (const char c : name) {
        if (is_key_char(c)) {
            key += lower(c);
        }
    }
    return key;
}

bool same_column(std::string_view header, std::string_view wanted) {
    const std::string key = column_key(wanted);
    if (key.empty()) {
        return false;
    }
    if (column_key(header) == key) {
        return true;
    }
    return header.find_first_of("([{") != std::string_view::npos &&
           column_key(without_units(header)) == key;
}

// ---- Lines ------------------------------------------------------------------------------

void TextCursor::take_line_end() {
    if (text_[position_] == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') {
        ++position_;
    }
    ++position_;
    ++line_;
}

std::string_view TextCursor::peek_line() const {
    const std::size_t end = text_.find_first_of("\r\n", position_);
    return text_.substr(position_,
                        end == std::string_view::npos ? std::string_view::npos : end - position_);
}

std::string_view TextCursor::take_line() {
    const std::string_view line = peek_line();
    position_ += line.size();
    if (!at_end()) {
        take_line_end();
    }
    return line;
}

char delimiter_of_line(std::string_view line) {
    for (const char c : {'\t', ';', ','}) {
        if (line.find(c) != std::string_view::npos) {
            return c;
        }
    }
    return '\0';
}

// ---- Fields -----------------------------------------------------------------------------

namespace {

bool has_text(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) { return !is_blank(c); });
}

// A line without quotes, the common case, split without looking at each character twice.
void split_plain_line(std::string_view line, char delimiter, std::vector<std::string>& fields) {
    if (delimiter == '\0') {
        std::size_t at = 0;
        for (;;) {
            while (at < line.size() && is_blank(line[at])) {
                ++at;
            }
            if (at == line.size()) {
                return;
            }
            std::size_t end = at;
            while (end < line.size() && !is_blank(line[end])) {
                ++end;
            }
            fields.emplace_back(line.substr(at, end - at));
            at = end;
        }
    }
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = line.find(delimiter, at);
        if (end == std::string_view::npos) {
            fields.emplace_back(line.substr(at));
            return;
        }
        fields.emplace_back(line.substr(at, end - at));
        at = end + 1;
    }
}

// A line with quotes, character by character.
bool split_quoted_record(TextCursor& cursor, char delimiter, bool one_line, Record& record) {
    const bool blanks = delimiter == '\0';
    std::string field;
    bool field_started = false;
    const auto end_field = [&] {
        record.fields.push_back(field);
        field.clear();
        field_started = false;
    };
    while (!cursor.at_end() && !cursor.at_line_end()) {
        const char c = cursor.take();
        if (blanks && is_blank(c)) {
            if (field_started) {
                end_field();
            }
            continue;
        }
        if (!blanks && c == delimiter) {
            end_field();
            continue;
        }
        if (c == '"' && trimmed(field).empty()) {
            field.clear();
            field_started = true;
            // The quoted part, up to the quote that is not doubled.
            for (;;) {
                if (cursor.at_end()) {
                    return one_line;
                }
                if (cursor.at_line_end()) {
                    if (one_line) {
                        break;
                    }
                    cursor.take_line_end();
                    field += '\n';
                    continue;
                }
                const char q = cursor.take();
                if (q != '"') {
                    field += q;
                } else if (!cursor.at_end() && cursor.peek() == '"') {
                    field += cursor.take();
                } else {
                    break;
                }
            }
            continue;
        }
        field += c;
        field_started = true;
    }
    if (field_started || !blanks) {
        end_field();
    }
    return true;
}

}  // namespace

bool read_record(TextCursor& cursor, char delimiter, bool one_line, Record& record) {
    record.line = cursor.line();
    record.fields.clear();
    record.empty = false;
    const std::string_view line = cursor.peek_line();
    if (!has_text(line) && (delimiter == '\0' || line.find(delimiter) == std::string_view::npos)) {
        record.empty = true;
        cursor.take_line();
        return true;
    }
    if (line.find('"') == std::string_view::npos) {
        split_plain_line(line, delimiter, record.fields);
        cursor.take_line();
        return true;
    }
    const bool closed = split_quoted_record(cursor, delimiter, one_line, record);
    if (!cursor.at_end()) {
        cursor.take_line_end();
    }
    return closed;
}

}  // namespace vorn
