#include "core/cp437.h"

#include <array>
#include <unordered_map>

namespace {

// Unicode of every byte. 0x00 and 0xFF (which DOS shows as blank cells) map to a space.
constexpr char32_t kGlyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x0020,
};

// The closest ASCII character of every byte's glyph, for a terminal that is not in UTF-8:
// letters without their accents, lines and corners as '-', '=', '|' and '+', shades and
// blocks as '#', arrows as '^', 'v', '<' and '>'.
constexpr char kAscii[256] = {
    ' ', 'o',  'o', '*', '*', '*', '*', '*', '*', 'o', 'o', '*', '*', '*', '*', '*', '>',  '<', '|',
    '!', 'P',  'S', '-', '|', '^', 'v', '>', '<', 'L', '-', '^', 'v', ' ', '!', '"', '#',  '$', '%',
    '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/', '0', '1', '2', '3', '4', '5', '6',  '7', '8',
    '9', ':',  ';', '<', '=', '>', '?', '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I',  'J', 'K',
    'L', 'M',  'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', '\\', ']', '^',
    '_', '`',  'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',  'p', 'q',
    'r', 's',  't', 'u', 'v', 'w', 'x', 'y', 'z', '{', '|', '}', '~', '^', 'C', 'u', 'e',  'a', 'a',
    'a', 'a',  'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A', 'E', 'a', 'A', 'o', 'o', 'o',  'u', 'u',
    'y', 'O',  'U', 'c', 'L', 'Y', 'P', 'f', 'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o', '?',  '-', '-',
    '/', '/',  '!', '<', '>', '#', '#', '#', '|', '+', '+', '+', '+', '+', '+', '|', '+',  '+', '+',
    '+', '+',  '+', '+', '+', '+', '-', '+', '+', '+', '+', '+', '+', '+', '+', '=', '+',  '+', '+',
    '+', '+',  '+', '+', '+', '+', '+', '+', '+', '+', '#', '#', '#', '#', '#', 'a', 's',  'G', 'p',
    'S', 's',  'u', 't', 'F', 'O', 'O', 'd', '8', 'f', 'e', 'n', '=', '+', '>', '<', '|',  '|', '/',
    '~', 'o',  '.', '.', 'v', 'n', '2', '#', ' ',
};

// Every byte's glyph as UTF-8, worked out when VORN is compiled: the batch reports convert
// every byte they write, and this spares them encoding the same few glyphs again and again.
// Every glyph lies below U+10000, so none takes more than 3 bytes.
struct Utf8Glyph {
    // Bytes beyond the length stay 0 and are not part of the glyph, so a reader has to go by the
    // length and not look for a terminator.
    std::array<char, 3> bytes{};
    std::size_t length = 0;
};

// Has no four-byte form, so it may only be given code points below U+10000. U+00B5 takes the
// middle branch and gives C2 B5; U+2588 takes the last and gives E2 96 88.
constexpr Utf8Glyph utf8_glyph(char32_t code_point) {
    Utf8Glyph glyph;
    if (code_point < 0x80) {
        glyph.bytes = {static_cast<char>(code_point), 0, 0};
        glyph.length = 1;
    } else if (code_point < 0x800) {
        glyph.bytes = {static_cast<char>(0xC0 | (code_point >> 6)),
                       static_cast<char>(0x80 | (code_point & 0x3F)), 0};
        glyph.length = 2;
    } else {
        glyph.bytes = {static_cast<char>(0xE0 | (code_point >> 12)),
                       static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (code_point & 0x3F))};
        glyph.length = 3;
    }
    return glyph;
}

// Stored in byte order, so a byte is the index of its own UTF-8 form.
constexpr std::array<Utf8Glyph, 256> kUtf8Glyphs = [] {
    std::array<Utf8Glyph, 256> glyphs{};
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
        glyphs[byte] = utf8_glyph(kGlyphs[byte]);
    }
    return glyphs;
}();

// The bytes that are their own glyph and their own UTF-8: printable ASCII.
constexpr bool is_plain_ascii(char c) {
    // 0x7F is left out because its glyph is U+2302, and the bytes below 0x20 because they show
    // symbols. Bytes from 0x80 up fail as well, whether char is signed (they are negative) or not
    // (they are too large).
    return c >= 0x20 && c < 0x7F;
}

}  // namespace

// The unsigned parameter keeps the index within the 256 entries.
char32_t cp437_to_unicode(unsigned char byte) {
    return kGlyphs[byte];
}

char cp437_to_ascii(unsigned char byte) {
    return kAscii[byte];
}

// Gives the byte for a code point, or -1 when there is none. Code points such as U+263A, whose
// only byte lies below 0x20, also give -1, so a converted text does not gain control bytes; a line
// feed gives -1 too.
int unicode_to_cp437(char32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F) {
        return static_cast<int>(code_point);
    }
    // Built on the first call that gets past the ASCII test and kept for later ones; the language
    // makes sure that this happens once even with several threads.
    static const std::unordered_map<char32_t, int> reverse = [] {
        std::unordered_map<char32_t, int> map;
        for (int byte = 0x80; byte <= 0xFE; ++byte) {
            map.emplace(kGlyphs[byte], byte);
        }
        // 0xFF stands as an ordinary space in the glyph table, so the loop leaves it out and it is
        // entered here for the no-break space. The two directions differ for it: U+00A0 becomes
        // 0xFF, but 0xFF is shown as U+0020.
        map.emplace(char32_t{0x00A0}, 0xFF);
        return map;
    }();
    const auto found = reverse.find(code_point);
    return found == reverse.end() ? -1 : found->second;
}

int nearest_cp437(char32_t code_point) {
    struct Nearest {
        char32_t code_point;
        int byte;
    };
    // What spreadsheets and lab notes put in names that DOS wrote otherwise.
    constexpr Nearest kNearest[] = {
        {0x03B2, 0xE1},  // Greek small beta: the PC's sharp s, drawn as a beta
        {0x03BC, 0xE6},  // Greek small mu: the micro sign
        {0x2126, 0xEA},  // ohm sign: Greek capital omega
        {0x2010, '-'},  {0x2011, '-'},  {0x2012, '-'}, {0x2013, '-'},
        {0x2014, '-'},  {0x2212, '-'},  // hyphens, dashes and the minus sign
        {0x2018, '\''}, {0x2019, '\''}, {0x201C, '"'}, {0x201D, '"'},  // curly quotes
    };
    for (const Nearest& nearest : kNearest) {
        if (nearest.code_point == code_point) {
            return nearest.byte;
        }
    }
    return -1;
}

// Unlike utf8_glyph, this also covers code points from U+10000 up: U+1F600 becomes F0 9F 98 80.
// The value is encoded as given, without a check that it is a valid code point.
void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

std::string cp437_to_utf8(const std::string& bytes) {
    std::string out;
    // A byte gives at least one byte of UTF-8, so this is the least that will be needed; other
    // glyphs make the string grow.
    out.reserve(bytes.size());
    append_cp437_as_utf8(out, bytes);
    return out;
}

// Adds to what the string already holds. For "A", 0xE6, "B" the first round copies "A" and appends
// C2 B5, and the second copies "B" and returns. The view must not point into the string itself,
// which may move as it grows.
void append_cp437_as_utf8(std::string& out, std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        // Most of a text is printable ASCII, which is copied as it stands, a run at a time.
        std::size_t run_end = at;
        while (run_end < bytes.size() && is_plain_ascii(bytes[run_end])) {
            ++run_end;
        }
        // The run is empty when two special bytes follow each other, and then nothing is appended
        // here.
        out.append(bytes.data() + at, run_end - at);
        if (run_end == bytes.size()) {
            return;
        }
        // Without the cast a byte from 0x80 up would be a negative index wherever char is signed.
        const Utf8Glyph& glyph = kUtf8Glyphs[static_cast<unsigned char>(bytes[run_end])];
        out.append(glyph.bytes.data(), glyph.length);
        at = run_end + 1;
    }
}
