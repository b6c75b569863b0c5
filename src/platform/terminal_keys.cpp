/*
 * Turns one input value into the key number the console works with: an extended key, a control
 * code or a code page 437 byte. Key codes and characters are decoded separately, no state is kept
 * between calls, and a value with no counterpart becomes kNoKey.
 */
#include "platform/terminal_keys.h"

#include <curses.h>

#include "platform/console.h"
#include "platform/cp437.h"

namespace {

// The flag keeps a scan code apart from a character of the same number: plain 3 is Ctrl-C, flagged
// 3 is Ctrl-@.
constexpr int extended(int scan) {
    return ConsoleBackend::kExtendedKey | scan;
}

// Ctrl-@ (Ctrl-2) reads on the PC as 0 followed by 3.
constexpr int kScanControlAt = 3;
// F11 and F12 arrive through the enhanced keyboard's codes.
constexpr int kScanF11 = 133;
constexpr int kScanF12 = 134;
constexpr int kDelete = 127;

int decode_character(unsigned int value) {
    switch (value) {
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
    // The switch must come first, or 0, CR and LF would pass through here unchanged.
    if (value < 0x20) {
        return static_cast<int>(value);  // Ctrl-A to Ctrl-Z, ESC and the rest: raw keys
    }
    const int byte = unicode_to_cp437(static_cast<char32_t>(value));
    return byte < 0 ? kNoKey : byte;
}

int decode_key_code(unsigned int value) {
    const int code = static_cast<int>(value);
    // F5 gives kScanF1 + 4; F11 and F12 do not continue this run, so they have their own cases
    // below.
    if (code >= KEY_F(1) && code <= KEY_F(10)) {
        return extended(kScanF1 + code - KEY_F(1));
    }
    switch (code) {
        case KEY_ENTER:
            return kKeyEnter;
        case KEY_BACKSPACE:
            return kKeyBackspace;
        case KEY_UP:
            return extended(kScanUp);
        case KEY_DOWN:
            return extended(kScanDown);
        case KEY_LEFT:
            return extended(kScanLeft);
        case KEY_RIGHT:
            return extended(kScanRight);
        case KEY_HOME:
        case KEY_A1:
            return extended(kScanHome);
        case KEY_END:
        case KEY_C1:
            return extended(kScanEnd);
        case KEY_PPAGE:
        case KEY_A3:
            return extended(kScanPageUp);
        case KEY_NPAGE:
        case KEY_C3:
            return extended(kScanPageDown);
        case KEY_IC:
            return extended(kScanInsert);
        case KEY_DC:
            return extended(kScanDelete);
        case KEY_F(11):
            return extended(kScanF11);
        case KEY_F(12):
            return extended(kScanF12);
        default:
            return kNoKey;
    }
}

}  // namespace

// The two ranges overlap, so the number alone cannot decide: 259 is KEY_UP as a key code but
// U+0103 as a character.
int decode_terminal_key(bool is_key_code, unsigned int value) {
    return is_key_code ? decode_key_code(value) : decode_character(value);
}
