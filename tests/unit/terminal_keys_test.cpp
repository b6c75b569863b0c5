// Keys from the terminal arrive as the PC keyboard's codes.
#include "platform/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "platform/console.h"

namespace {

// Checks decode_terminal_key against one table: each row holds a curses value, a flag for its kind
// and the code the PC keyboard would give. Keys without a character are expected as a scan code
// marked with kExtendedKey, which is what this helper builds, and input without a PC equivalent as
// kNoKey.
constexpr int extended(int scan) {
    return ConsoleBackend::kExtendedKey | scan;
}

struct KeyCase {
    const char* what;
    // True for a curses KEY_ number, false for a character. The value alone can't settle it, since
    // KEY_ numbers overlap the codes of wide characters.
    bool is_key_code;
    unsigned int value;
    int expected;
};

// F1 to F10 run on from 59, so F5 is 59 + 4 = 63, but F11 and F12 stand apart at 133 and 134.
// Characters above 127 come in as Unicode and leave as code page 437: 0xE9 becomes 130, while
// 0x20AC has no place there and gives kNoKey.
const KeyCase kKeyCases[] = {
    {"CR", false, '\r', kKeyEnter},
    {"LF", false, '\n', kKeyEnter},
    {"keypad Enter", true, KEY_ENTER, kKeyEnter},
    {"ESC", false, 27, kKeyEscape},
    {"Ctrl-H", false, 8, kKeyBackspace},
    {"DEL", false, 127, kKeyBackspace},
    {"Backspace key", true, KEY_BACKSPACE, kKeyBackspace},
    {"Ctrl-C is a key", false, 3, 3},
    {"Ctrl-Z is a key", false, 26, 26},
    {"Ctrl-@", false, 0, extended(3)},
    {"digit", false, '7', '7'},
    {"letter", false, 'x', 'x'},
    {"e acute", false, 0xE9, 130},
    {"u umlaut", false, 0xFC, 129},
    {"micro sign", false, 0xB5, 230},
    {"no-break space", false, 0xA0, 255},
    {"euro sign, not in code page 437", false, 0x20AC, kNoKey},
    {"C1 control", false, 0x85, kNoKey},
    {"Up", true, KEY_UP, extended(kScanUp)},
    {"Down", true, KEY_DOWN, extended(kScanDown)},
    {"Left", true, KEY_LEFT, extended(kScanLeft)},
    {"Right", true, KEY_RIGHT, extended(kScanRight)},
    {"Home", true, KEY_HOME, extended(kScanHome)},
    {"keypad Home", true, KEY_A1, extended(kScanHome)},
    {"End", true, KEY_END, extended(kScanEnd)},
    {"keypad End", true, KEY_C1, extended(kScanEnd)},
    {"PgUp", true, KEY_PPAGE, extended(kScanPageUp)},
    {"keypad PgUp", true, KEY_A3, extended(kScanPageUp)},
    {"PgDn", true, KEY_NPAGE, extended(kScanPageDown)},
    {"keypad PgDn", true, KEY_C3, extended(kScanPageDown)},
    {"Ins", true, KEY_IC, extended(kScanInsert)},
    {"Del", true, KEY_DC, extended(kScanDelete)},
    {"F1", true, KEY_F(1), extended(59)},
    {"F5", true, KEY_F(5), extended(63)},
    {"F10", true, KEY_F(10), extended(68)},
    {"F11", true, KEY_F(11), extended(133)},
    {"F12", true, KEY_F(12), extended(134)},
    {"F13, no PC key", true, KEY_F(13), kNoKey},
    {"mouse event", true, KEY_MOUSE, kNoKey},
    {"keypad centre", true, KEY_B2, kNoKey},
};

TEST(TerminalKeys, DecodeToThePcKeyboardCodes) {
    for (const KeyCase& c : kKeyCases) {
        EXPECT_EQ(decode_terminal_key(c.is_key_code, c.value), c.expected) << c.what;
    }
}

}  // namespace
