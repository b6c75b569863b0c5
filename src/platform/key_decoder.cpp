#include "platform/key_decoder.h"

#include <cstring>

#include "platform/console.h"
#include "platform/cp437.h"

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kCancel = 0x18;  // CAN and SUB end a sequence without effect
constexpr unsigned char kSubstitute = 0x1A;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned int kC1Csi = 0x9B;
constexpr unsigned int kC1Ss3 = 0x8F;
// An answer of the terminal's cut in two on its way (a slow connection) is waited for
// longer than a key's sequence: its end must not come in as keys.
constexpr long kAnswerPatienceMs = 1000;
// Longer sequences are taken to their end but not kept.
constexpr std::size_t kLongestSequence = 64;
// Keys beyond these wait in the terminal; answers beyond these were not asked for.
constexpr std::size_t kKeysKept = 64;
constexpr std::size_t kAnswersKept = 16;

constexpr int extended(int scan) {
    return ConsoleBackend::kExtendedKey | scan;
}

constexpr int kUnknownKey = extended(kScanUnknown);

bool is_final_byte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// ESC [ n ~, the keys of the editing block and the function keys.
int tilde_key(const std::string& number) {
    struct TildeKey {
        const char* number;
        int code;
    };
    static constexpr TildeKey kTildeKeys[] = {
        {"1", extended(kScanHome)},    {"2", extended(kScanInsert)},
        {"3", extended(kScanDelete)},  {"4", extended(kScanEnd)},
        {"5", extended(kScanPageUp)},  {"6", extended(kScanPageDown)},
        {"7", extended(kScanHome)},    {"8", extended(kScanEnd)},
        {"11", extended(kScanF1)},     {"12", extended(kScanF1 + 1)},
        {"13", extended(kScanF1 + 2)}, {"14", extended(kScanF1 + 3)},
        {"15", extended(kScanF1 + 4)}, {"17", extended(kScanF1 + 5)},
        {"18", extended(kScanF1 + 6)}, {"19", extended(kScanF1 + 7)},
        {"20", extended(kScanF1 + 8)}, {"21", extended(kScanF1 + 9)},
        {"23", extended(kScanF11)},    {"24", extended(kScanF12)},
    };
    for (const TildeKey& key : kTildeKeys) {
        if (number == key.number) {
            return key.code;
        }
    }
    return kUnknownKey;
}

// The final byte of ESC [ x and ESC O x for the cursor keys, Home, End and F1 to F4.
int cursor_or_function_key(unsigned char final_byte) {
    switch (final_byte) {
        case 'A':
            return extended(kScanUp);
        case 'B':
            return extended(kScanDown);
        case 'C':
            return extended(kScanRight);
        case 'D':
            return extended(kScanLeft);
        case 'H':
            return extended(kScanHome);
        case 'F':
            return extended(kScanEnd);
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return extended(kScanF1 + final_byte - 'P');
        default:
            return kUnknownKey;
    }
}

// A key's CSI sequence: its parameters and final byte. With a modifier (ESC [ 1 ; 5 A,
// Ctrl+Up) it is no PC key.
int csi_key(const std::string& parameters, unsigned char final_byte) {
    if (final_byte == '~') {
        return tilde_key(parameters);
    }
    if (parameters.empty() || parameters == "1") {
        return cursor_or_function_key(final_byte);
    }
    return kUnknownKey;
}

// ESC O x: the cursor and function keys, and the numeric keypad in its application mode.
int ss3_key(unsigned char final_byte) {
    if (final_byte == 'M') {
        return kKeyEnter;
    }
    if (final_byte == 'X') {
        return '=';
    }
    if (final_byte >= 'j' && final_byte <= 'y') {
        return "*+,-./0123456789"[final_byte - 'j'];
    }
    return cursor_or_function_key(final_byte);
}

// Device attributes (ESC [ ? ... c), mode reports (ESC [ ? ... $ y), window reports
// (ESC [ 8 ; rows ; columns t) and whatever else begins with a private marker: what a
// terminal answers, never what a key sends.
bool is_answer(const std::string& parameters, unsigned char final_byte) {
    const bool private_marker =
        !parameters.empty() && std::strchr("<=>?", parameters.front()) != nullptr;
    const bool mode_report = final_byte == 'y' && !parameters.empty() && parameters.back() == '$';
    return private_marker || mode_report || final_byte == 'c' || final_byte == 't';
}

// A typed character as the PC keyboard gives it, or kNoKey for one code page 437 lacks.
int character_key(unsigned int code_point) {
    switch (code_point) {
        case 0:
            return extended(kScanControlAt);
        case '\r':
        case '\n':
            return kKeyEnter;
        case kDelete:
            return kKeyBackspace;
        default:
            break;
    }
    if (code_point < 0x20) {
        return static_cast<int>(code_point);  // Ctrl-A to Ctrl-Z and the rest: raw keys
    }
    const int byte = unicode_to_cp437(static_cast<char32_t>(code_point));
    return byte < 0 ? kNoKey : byte;
}

// How many bytes follow a UTF-8 lead byte; -1 for a byte that cannot lead.
int utf8_continuation_count(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 1;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 3;
    }
    return -1;
}

}  // namespace

KeyDecoder::KeyDecoder(Charset charset, long escape_delay_ms)
    : charset_(charset), escape_delay_ms_(escape_delay_ms) {}

void KeyDecoder::feed(const char* bytes, std::size_t length, long now_ms) {
    for (std::size_t i = 0; i < length; ++i) {
        settle(now_ms);
        last_byte_ms_ = now_ms;
        take_byte(static_cast<unsigned char>(bytes[i]));
    }
}

void KeyDecoder::settle(long now_ms) {
    const long decision = decision_at();
    if (decision >= 0 && now_ms >= decision) {
        end_sequence_unfinished();
    }
}

int KeyDecoder::next_key(long now_ms) {
    settle(now_ms);
    if (keys_.empty()) {
        return kNoKey;
    }
    const int code = keys_.front();
    keys_.pop_front();
    return code;
}

long KeyDecoder::decision_at() const {
    switch (state_) {
        case State::kEscape:
        case State::kCsi:
        case State::kLinuxFunction:
        case State::kSs3:
            return last_byte_ms_ + (answer_under_way() ? kAnswerPatienceMs : escape_delay_ms_);
        case State::kGround:
        case State::kCharacter:
            break;
    }
    return -1;
}

void KeyDecoder::discard() {
    keys_.clear();
    drop_under_way_ = state_ != State::kGround;
}

std::vector<std::string> KeyDecoder::take_answers() {
    std::vector<std::string> taken;
    taken.swap(answers_);
    return taken;
}

bool KeyDecoder::answer_under_way() const {
    return state_ == State::kCsi && !sequence_.empty() &&
           std::strchr("<=>?", sequence_.front()) != nullptr;
}

void KeyDecoder::take_byte(unsigned char byte) {
    switch (state_) {
        case State::kGround:
            ground_byte(byte);
            break;
        case State::kEscape:
            escape_byte(byte);
            break;
        case State::kCsi:
        case State::kLinuxFunction:
            csi_byte(byte);
            break;
        case State::kSs3:
            ss3_byte(byte);
            break;
        case State::kCharacter:
            character_byte(byte);
            break;
    }
}

void KeyDecoder::ground_byte(unsigned char byte) {
    if (byte == kEscape) {
        start_sequence(State::kEscape);
    } else if (byte < 0x80) {
        character(byte);
    } else {
        character_byte(byte);
    }
}

// rxvt-style terminals send Alt with a special key as ESC before the key's whole sequence
// (Alt+Up is ESC ESC [ A): a second ESC waits to see whether a sequence follows it.
void KeyDecoder::escape_byte(unsigned char byte) {
    if (byte == kEscape) {
        key_after_escape(kNoKey);  // of three ESCs, the first was one on its own
        escape_before_ = true;
        start_sequence(State::kEscape);
    } else if (byte == '[') {
        start_sequence(State::kCsi);
    } else if (byte == 'O') {
        start_sequence(State::kSs3);
    } else if (byte < 0x80) {
        state_ = State::kGround;
        key_after_escape(kUnknownKey);  // Alt with a key
    } else {
        state_ = State::kGround;
        key_after_escape(kNoKey);
        alt_ = true;  // Alt with a character of several bytes
        character_byte(byte);
    }
}

void KeyDecoder::csi_byte(unsigned char byte) {
    if (byte == kCancel || byte == kSubstitute) {
        state_ = State::kGround;
        drop_under_way_ = false;
        escape_before_ = false;
    } else if (byte < 0x20 || byte >= 0x7F) {
        // Not part of a sequence: what came so far was one, and this byte starts anew.
        end_sequence_unfinished();
        ground_byte(byte);
    } else if (state_ == State::kLinuxFunction) {
        // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
        state_ = State::kGround;
        sequence_key(byte >= 'A' && byte <= 'E' ? extended(kScanF1 + byte - 'A') : kUnknownKey);
    } else if (byte == '[' && sequence_.empty()) {
        state_ = State::kLinuxFunction;
    } else if (is_final_byte(byte)) {
        end_csi(byte);
    } else if (sequence_.size() < kLongestSequence) {
        sequence_ += static_cast<char>(byte);
    }
}

void KeyDecoder::ss3_byte(unsigned char byte) {
    if (byte < 0x20 || byte >= 0x7F) {
        end_sequence_unfinished();
        ground_byte(byte);
    } else if (is_final_byte(byte)) {
        state_ = State::kGround;
        // A modifier before the final byte (ESC O 2 P, Shift+F1 of older terminals) makes
        // it no PC key.
        sequence_key(sequence_.empty() ? ss3_key(byte) : kUnknownKey);
    } else if (sequence_.size() < kLongestSequence) {
        sequence_ += static_cast<char>(byte);
    }
}

void KeyDecoder::character_byte(unsigned char byte) {
    if (charset_ == Charset::kLocale) {
        const bool under_way = state_ == State::kCharacter;
        wchar_t wide = 0;
        const char c = static_cast<char>(byte);
        const std::size_t used = std::mbrtowc(&wide, &c, 1, &locale_state_);
        if (used == static_cast<std::size_t>(-2)) {
            state_ = State::kCharacter;
            return;
        }
        state_ = State::kGround;
        if (used == static_cast<std::size_t>(-1)) {
            locale_state_ = std::mbstate_t{};
            if (under_way && byte < 0x80) {
                ground_byte(byte);
            } else if (!under_way && byte >= 0x80 && byte <= 0x9F && c1_control(byte)) {
                // an 8-bit control in a single-byte locale
            } else {
                alt_ = false;  // a byte the locale cannot read: no key
            }
            return;
        }
        character(static_cast<unsigned int>(wide));
        return;
    }
    if (state_ != State::kCharacter) {
        utf8_bytes_left_ = utf8_continuation_count(byte);
        if (utf8_bytes_left_ < 0) {
            alt_ = false;  // not UTF-8: no key
            return;
        }
        utf8_code_ = byte & (0x3F >> utf8_bytes_left_);
        state_ = State::kCharacter;
        return;
    }
    if ((byte & 0xC0) != 0x80) {
        state_ = State::kGround;  // cut short: the character is lost, this byte starts anew
        alt_ = false;
        ground_byte(byte);
        return;
    }
    utf8_code_ = (utf8_code_ << 6) | (byte & 0x3F);
    if (--utf8_bytes_left_ == 0) {
        state_ = State::kGround;
        character(utf8_code_);
    }
}

bool KeyDecoder::c1_control(unsigned int code) {
    alt_ = false;
    if (code == kC1Csi) {
        start_sequence(State::kCsi);
    } else if (code == kC1Ss3) {
        start_sequence(State::kSs3);
    }
    return true;  // every other 8-bit control does nothing
}

void KeyDecoder::start_sequence(State state) {
    if (state_ == State::kGround) {
        drop_under_way_ = false;
        escape_before_ = false;
    }
    state_ = state;
    sequence_.clear();
}

void KeyDecoder::end_csi(unsigned char final_byte) {
    state_ = State::kGround;
    if (is_answer(sequence_, final_byte)) {
        key_after_escape(kNoKey);  // an ESC typed just before the terminal answered
        drop_under_way_ = false;
        if (answers_.size() < kAnswersKept) {
            answers_.push_back(sequence_ + static_cast<char>(final_byte));
        }
        return;
    }
    sequence_key(csi_key(sequence_, final_byte));
}

void KeyDecoder::end_sequence_unfinished() {
    const State state = state_;
    const bool answer = answer_under_way();
    state_ = State::kGround;
    if (state == State::kEscape) {
        key_after_escape(kKeyEscape);  // ESC, or two ESCs with no sequence after them
    } else if (answer) {
        key_after_escape(kNoKey);
        drop_under_way_ = false;  // the rest of an answer that never came: nothing
    } else {
        sequence_key(kUnknownKey);
    }
}

void KeyDecoder::sequence_key(int code) {
    key(escape_before_ ? kUnknownKey : code);
    escape_before_ = false;
}

void KeyDecoder::key_after_escape(int code) {
    if (escape_before_) {
        const bool drop = drop_under_way_;
        key(kKeyEscape);
        drop_under_way_ = drop;
        escape_before_ = false;
    }
    if (code != kNoKey) {
        key(code);
    }
}

void KeyDecoder::character(unsigned int code_point) {
    if (code_point >= 0x80 && code_point <= 0x9F) {
        c1_control(code_point);
        return;
    }
    const bool alt = alt_;
    alt_ = false;
    const int code = character_key(code_point);
    if (alt) {
        key(kUnknownKey);
    } else if (code != kNoKey) {
        key(code);
    } else {
        drop_under_way_ = false;
    }
}

void KeyDecoder::key(int code) {
    if (!drop_under_way_ && keys_.size() < kKeysKept) {
        keys_.push_back(code);
    }
    drop_under_way_ = false;
}
