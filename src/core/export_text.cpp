/*
 * Turns the raw bytes of an export into UTF-8 text, walks that text by line, splits lines into
 * fields and compares column names by a reduced key. Decoding has to come first, because the later
 * steps search for single ASCII bytes such as quotes, delimiters and line ends. A TextCursor
 * carries the position and the line count; read_record peeks at the current line, then either
 * splits it whole or, if it holds a quote, walks it character by character. line_views is the
 * quicker path that copies no text. Its views, like the one decoded_export_text returns, point
 * into storage the caller has to keep alive.
 */
#include "core/export_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/cp437.h"

namespace vorn {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr char32_t kReplacement = 0xFFFD;
// How much of the start of a file shows whether it is UTF-16 without a mark.
constexpr std::size_t kUtf16Probe = 256;

// Plain char may be signed, in which case a byte such as 0xFF would compare as -1; every
// comparison with a byte value goes through here.
unsigned char byte_at(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

std::string utf16_to_utf8(std::string_view bytes, bool big_endian) {
    std::string text;
    // One byte per unit, as ASCII needs, plus a quarter more for the characters that take two or
    // three bytes; the string still grows if that is too little.
    text.reserve(bytes.size() / 2 + bytes.size() / 8);
    const auto unit = [&](std::size_t at) -> char32_t {
        const unsigned first = byte_at(bytes, at);
        const unsigned second = byte_at(bytes, at + 1);
        return big_endian ? (first << 8) | second : (second << 8) | first;
    };
    // Stops before an odd last byte, so that unit() never reads past the end; that byte becomes
    // one replacement character after the loop.
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const char32_t code = unit(at);
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code >= 0xD800 && code <= 0xDBFF && at + 3 < bytes.size() &&
                   unit(at + 2) >= 0xDC00 && unit(at + 2) <= 0xDFFF) {
            // Each surrogate carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra step of 2 skips the low half, which would otherwise be read again
            // as a lone surrogate.
            append_utf8(text, 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00));
            at += 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // Half a pair: a high surrogate with no low one after it, or a low one on its own.
            // Only this unit is used up, so the next one is still decoded normally.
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
    // Rounded down to an even count, so that the loop sees whole units. Fewer than two units are
    // too little to judge by.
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
    // Both true means nothing but zeros, both false means neither half is always zero; neither
    // case shows a byte order. For "A;" the bytes 41 00 3B 00 leave only odd_zero true, which is
    // little endian.
    if (even_zero == odd_zero) {
        return false;
    }
    big_endian = even_zero;
    return true;
}

// Latin-1 bytes as UTF-8, written straight into their place (every byte from 0x80 on
// becomes two).
std::string latin1_text(std::string_view bytes) {
    const auto high = static_cast<std::size_t>(std::count_if(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    // The size is exact: one byte for each input byte and one more for each high one, so the
    // unchecked writes through `out` end at the end of the string. 0xE9 becomes C3 A9.
    std::string text(bytes.size() + high, '\0');
    char* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            *out++ = c;
        } else {
            *out++ = static_cast<char>(0xC0 | (byte >> 6));
            *out++ = static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

}  // namespace

// Upper case is folded for ASCII only; bytes from 0x80 on pass unchanged, so two names that differ
// in the case of an accented letter have different keys.
char key_char(char c) {
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '#' || c == '%' ||
                      static_cast<unsigned char>(c) >= 0x80;
    return kept ? c : '\0';
}

// Marks are tested before any guess, and a UTF-8 mark rules out the UTF-16 probe. That probe has
// to come before the ASCII test, since UTF-16 text of ASCII characters has no byte from 0x80 on
// and would pass as ASCII. `decoded` is written only when the bytes are converted; otherwise the
// result is a view of `bytes`, so both must outlive it.
std::string_view decoded_export_text(std::string_view bytes, std::string& decoded) {
    if (bytes.size() >= 2 && byte_at(bytes, 0) == 0xFF && byte_at(bytes, 1) == 0xFE) {
        decoded = utf16_to_utf8(bytes.substr(2), false);
        return decoded;
    }
    if (bytes.size() >= 2 && byte_at(bytes, 0) == 0xFE && byte_at(bytes, 1) == 0xFF) {
        decoded = utf16_to_utf8(bytes.substr(2), true);
        return decoded;
    }
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        bytes.remove_prefix(kUtf8Mark.size());
    } else if (bool big_endian = false; looks_like_utf16(bytes, big_endian)) {
        decoded = utf16_to_utf8(bytes, big_endian);
        return decoded;
    }
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || is_utf8(bytes)) {
        return bytes;
    }
    decoded = latin1_text(bytes);
    return decoded;
}

std::string decoded_export_text(std::string_view bytes) {
    std::string decoded;
    const std::string_view text = decoded_export_text(bytes, decoded);
    // The same data pointer means the text was converted into `decoded`; otherwise it is a view of
    // the caller's bytes and is copied here.
    return text.data() == decoded.data() ? decoded : std::string(text);
}

// The result is always a part of `text`, even when nothing is left, and trim_fields relies on that
// to work out offsets. A no-break space is matched by both its bytes: a final "à" is C3 A0, and
// testing A0 alone would cut it in half.
std::string_view trimmed(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (;;) {
        if (begin != end && is_blank(*begin)) {
            ++begin;
        } else if (end - begin >= 2 && begin[0] == kNoBreakSpace[0] &&
                   begin[1] == kNoBreakSpace[1]) {
            begin += 2;
        } else {
            break;
        }
    }
    for (;;) {
        if (begin != end && is_blank(end[-1])) {
            --end;
        } else if (end - begin >= 2 && end[-2] == kNoBreakSpace[0] && end[-1] == kNoBreakSpace[1]) {
            end -= 2;
        } else {
            break;
        }
    }
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// Both are built by appending: gcc 12 takes `"\"" + text` for a copy that may overlap
// (-Wrestrict) once it is inlined.
std::string quoted_text(std::string_view utf8) {
    std::string text(1, '"');
    text.append(printable_utf8(utf8));
    text.push_back('"');
    return text;
}

std::string numbered_name(std::size_t n) {
    // A 64-bit number has at most 20 digits, so to_chars can't run out of room; it writes no
    // terminating zero, hence the append up to `end`.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    std::string name(1, 'S');
    name.append(digits, end);
    return name;
}

std::string column_key(std::string_view name) {
    std::string key;
    for (const char c : name) {
        if (const char kept = key_char(c)) {
            key += kept;
        }
    }
    return key;
}

bool has_bracket(std::string_view name) {
    return name.find('(') != std::string_view::npos || name.find('[') != std::string_view::npos ||
           name.find('{') != std::string_view::npos;
}

ColumnKey::ColumnKey(std::string_view name, Units units, std::size_t longest) {
    const char* at = name.data();
    const char* const end = at + name.size();
    while (at != end) {
        if (size_ > longest) {
            // Set beyond kRoom whatever `longest` is, because fits() compares with kRoom alone.
            size_ = kRoom + 1;
            return;
        }
        const char c = *at;
        if (units == Units::kLeftOut && (c == '(' || c == '[' || c == '{')) {
            // A part in brackets with more than one letter or digit is a unit.
            const char close = c == '(' ? ')' : c == '[' ? ']' : '}';
            const char* closing = at + 1;
            std::size_t inside = 0;
            while (closing != end && *closing != close) {
                // Counts bytes the key would keep, so one character beyond ASCII already counts as
                // two or more.
                inside += key_char(*closing) != '\0' ? 1 : 0;
                ++closing;
            }
            // "[1/min]" keeps 4 characters inside and is skipped whole. "(A)" keeps 1, and an
            // unclosed bracket has no end to skip to; both go on below, where the bracket itself
            // is dropped and what follows it is added to the key.
            if (closing != end && inside > 1) {
                at = closing + 1;
                continue;
            }
        }
        if (const char kept = key_char(c)) {
            add(kept);
        }
        ++at;
    }
}

bool same_column(std::string_view header, std::string_view wanted) {
    const ColumnKey key(wanted);
    // A wanted name with no key characters, or with a key too long for the room, matches nothing;
    // without this test an empty key would equal that of a header such as "--".
    if (key.text().empty()) {
        return false;
    }
    return ColumnKey(header) == key ||
           (has_bracket(header) && ColumnKey(header, ColumnKey::Units::kLeftOut) == key);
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
    const char* const begin = text_.data() + position_;
    // The remembered end holds only for the position it was found from; once take() has moved the
    // cursor, the next look searches again. The initial npos matches no real position. As this
    // const method writes these fields, threads can't share a cursor without locking.
    if (peeked_from_ != position_) {
        // A line feed is found with memchr, then a carriage return before it.
        const std::size_t rest = text_.size() - position_;
        if (rest == 0) {
            return {};
        }
        const void* feed = std::memchr(begin, '\n', rest);
        std::size_t end = feed != nullptr
                              ? static_cast<std::size_t>(static_cast<const char*>(feed) - begin)
                              : rest;
        // Searched only up to the line feed, so the earlier of the two ends the line: in "a\r\nb"
        // the feed is at 2, the carriage return at 1, and the line is "a".
        if (const void* carriage_return = std::memchr(begin, '\r', end)) {
            end = static_cast<std::size_t>(static_cast<const char*>(carriage_return) - begin);
        }
        peeked_from_ = position_;
        peeked_end_ = position_ + end;
    }
    return std::string_view(begin, peeked_end_ - position_);
}

std::string_view TextCursor::take_line() {
    const std::string_view line = peek_line();
    position_ += line.size();
    // peek_line stops at a line end or at the end of the text, so if text is left the cursor
    // stands on a line end, as take_line_end requires.
    if (!at_end()) {
        take_line_end();
    }
    return line;
}

char delimiter_of_line(std::string_view line) {
    // The comma comes last because it may be a decimal sign: "1,5;2,0" is split at the semicolon
    // into two numbers.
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
    // Runs of blanks separate words, so blanks at either end of the line make no empty field.
    if (delimiter == '\0') {
        const char* at = line.data();
        const char* const end = at + line.size();
        for (;;) {
            while (at != end && is_blank(*at)) {
                ++at;
            }
            if (at == end) {
                return;
            }
            const char* word_end = at;
            while (word_end != end && !is_blank(*word_end)) {
                ++word_end;
            }
            fields.emplace_back(at, static_cast<std::size_t>(word_end - at));
            at = word_end;
        }
    }
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = line.find(delimiter, at);
        if (end == std::string_view::npos) {
            // The rest after the last delimiter is always a field, even an empty one: "a;;b" gives
            // three fields and "a;" gives two.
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
        record.fields.push_back(std::move(field));
        // A moved-from string has unspecified contents, so it is cleared before the next field is
        // built in it.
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
        // A quote opens a quoted part only while the field holds nothing but blanks, which are
        // then dropped. Later quotes are ordinary characters, so 5" stays as it is.
        if (c == '"' && trimmed(field).empty()) {
            field.clear();
            // Needed for "" between blanks: the field is empty but was given, and without the flag
            // it would be lost.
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
                    // Going through the cursor keeps its line count right for later records, and
                    // turns CR LF into a single '\n'.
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
            // The field isn't finished at its closing quote: text up to the next delimiter is
            // added to it, so "a"b reads as ab.
            continue;
        }
        field += c;
        field_started = true;
    }
    // With a delimiter the last field is always stored, even when empty, as in split_plain_line;
    // between blanks, only if something started it.
    if (field_started || !blanks) {
        end_field();
    }
    return true;
}

}  // namespace

namespace {

// The closing quote of a quoted field whose text begins at `at` (a doubled quote is part of
// the text), or the end.
const char* closing_quote(const char* at, const char* end) {
    while (at != end) {
        if (*at == '"') {
            if (at + 1 == end || at[1] != '"') {
                return at;
            }
            ++at;
        }
        ++at;
    }
    return end;
}

std::string_view view_of(const char* begin, const char* end) {
    return trimmed(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

}  // namespace

void line_views(std::string_view line, char delimiter, std::vector<std::string_view>& fields) {
    fields.clear();
    const char* at = line.data();
    const char* const end = at + line.size();
    if (delimiter == '\0') {
        for (;;) {
            while (at != end && is_blank(*at)) {
                ++at;
            }
            if (at == end) {
                return;
            }
            const char* begin = at;
            if (*at == '"') {
                begin = at + 1;
                at = closing_quote(begin, end);
                fields.push_back(view_of(begin, at));
                // Steps over the closing quote and whatever is attached to it. Such text is left
                // out here, whereas read_record keeps it in the field.
                while (at != end && !is_blank(*at)) {
                    ++at;
                }
                continue;
            }
            while (at != end && !is_blank(*at)) {
                ++at;
            }
            fields.push_back(view_of(begin, at));
        }
    }
    for (;;) {
        const char* first = at;
        // A tab is both a blank and a possible delimiter; without the second test an empty field
        // before a tab would be skipped and the following fields would shift.
        while (first != end && is_blank(*first) && *first != delimiter) {
            ++first;
        }
        const char* begin = at;
        const char* field_end = nullptr;
        if (first != end && *first == '"') {
            begin = first + 1;
            field_end = closing_quote(begin, end);
            at = field_end;
        }
        while (at != end && *at != delimiter) {
            ++at;
        }
        fields.push_back(view_of(begin, field_end != nullptr ? field_end : at));
        if (at == end) {
            return;
        }
        ++at;  // past the delimiter: a field follows, if only an empty one
    }
}

// The caller has to test at_end() itself: at the end of the text this returns true with an empty
// record and doesn't move, so a loop on the result alone would never finish.
bool read_record(TextCursor& cursor, char delimiter, bool one_line, Record& record) {
    record.line = cursor.line();
    record.fields.clear();
    record.empty = false;
    const std::string_view line = cursor.peek_line();
    // A line of delimiters alone is a record, not an empty line: two tabs split at tabs give three
    // empty fields.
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
    // The splitter stops in front of the line end that closes the record, which is passed here so
    // that the next call begins on a new line.
    if (!cursor.at_end()) {
        cursor.take_line_end();
    }
    return closed;
}

std::vector<std::string> fields_of_line(std::string_view line, char delimiter) {
    TextCursor cursor(line);
    Record record;
    read_record(cursor, delimiter, true, record);
    trim_fields(record.fields);
    // A member of a local object isn't moved from on its own; without std::move the fields would
    // be copied.
    return std::move(record.fields);
}

void trim_fields(std::vector<std::string>& fields) {
    for (std::string& field : fields) {
        const std::string_view kept = trimmed(field);
        if (kept.size() != field.size()) {
            // The offset is taken before the string changes, and the tail goes first so that it
            // stays valid. For two blanks, "ab" and one blank, begin is 2: erase(4) cuts the tail,
            // then erase(0, 2) the front.
            const auto begin = static_cast<std::size_t>(kept.data() - field.data());
            field.erase(begin + kept.size());
            field.erase(0, begin);
        }
    }
}

}  // namespace vorn
