/*
 * Converts text between UTF-8, Latin-1 and code page 437 and makes foreign text printable. The
 * checking and filtering functions walk their input through one strict decoder, which reports a
 * bad sequence as length 0; each caller decides what that means: rejection, a replacement
 * character, or one Latin-1 byte. Nothing is kept between calls.
 */
#include "core/text_encoding.h"

#include "core/cp437.h"

namespace vorn {

namespace {

// The code point that begins at `at` and its length in bytes; length 0 where the bytes are
// not well-formed UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
struct Decoded {
    char32_t code_point = 0;
    std::size_t length = 0;
};

// `at` must lie inside `bytes`, since the lead byte is read before any bounds check. For C3 A4 the
// lead gives 3, and (3 << 6) | 0x24 is U+00E4, length 2.
Decoded decode(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    char32_t code_point = 0;
    char32_t least = 0;
    // C0 and C1 could only begin overlong forms, and leads from F5 up only values past U+10FFFF,
    // so they fail here together with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code_point = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code_point = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code_point = lead & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (at + length > bytes.size()) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return {};
        }
        code_point = (code_point << 6) | (byte(i) & 0x3F);
    }
    // `least` catches the overlong forms the lead byte lets through: E0 80 80 decodes to 0, below
    // 0x800.
    if (code_point < least || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        return {};
    }
    return {code_point, length};
}

}  // namespace

bool is_utf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded d = decode(bytes, at);
        if (d.length == 0) {
            return false;
        }
        at += d.length;
    }
    return true;
}

// Counts the bytes that are not continuation bytes, without checking that the text is well-formed.
std::size_t utf8_length(std::string_view utf8) {
    std::size_t characters = 0;
    for (const char c : utf8) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return characters;
}

std::string latin1_to_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed, which
        // would give a huge code point.
        append_utf8(text, static_cast<unsigned char>(c));
    }
    return text;
}

std::string printable_utf8(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::string printable;
    printable.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Decoded d = decode(text, at);
        if (d.length == 0) {
            append_utf8(printable, kReplacement);
            // Advancing by a single byte lets decoding resume at the next valid character; a
            // truncated sequence yields one U+FFFD per byte.
            ++at;
            continue;
        }
        at += d.length;
        if (d.code_point < 0x20 || d.code_point == 0x7F) {
            append_utf8(printable, cp437_to_unicode(static_cast<unsigned char>(d.code_point)));
        } else if (d.code_point >= 0x80 && d.code_point < 0xA0) {
            append_utf8(printable, kReplacement);
        } else {
            append_utf8(printable, d.code_point);
        }
    }
    return printable;
}

// Both counters are added to, not reset, so the caller sets their start and can total several
// texts.
std::string utf8_to_cp437(std::string_view utf8, int* replaced, int* nearest) {
    std::string bytes;
    for (std::size_t at = 0; at < utf8.size();) {
        Decoded d = decode(utf8, at);
        if (d.length == 0) {
            // A lone E4 becomes U+00E4; a lone byte from 80 to 9F becomes a C1 control and so a
            // blank below, uncounted.
            d = {static_cast<unsigned char>(utf8[at]), 1};
        }
        at += d.length;
        if (d.code_point < 0x20 || d.code_point == 0x7F ||
            (d.code_point >= 0x80 && d.code_point < 0xA0)) {
            bytes += ' ';
            continue;
        }
        int byte = unicode_to_cp437(d.code_point);
        if (byte < 0) {
            byte = nearest_cp437(d.code_point);
            if (byte >= 0 && nearest != nullptr) {
                ++*nearest;
            }
        }
        if (byte < 0) {
            bytes += '?';
            if (replaced != nullptr) {
                ++*replaced;
            }
            continue;
        }
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

}  // namespace vorn
