// Keys from the bytes a terminal sends, with the time each byte came.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/terminal_input.h"

namespace {

// Feeds a KeyDecoder byte strings stamped with made-up millisecond times and compares the key
// codes it gives back with expected lists. Most tests are tables of DecodeCase rows: expect_keys
// builds a decoder for a row, and decode feeds the arrivals in order and then reads until kNoKey.
// Time is passed in as a number, so no test sleeps; a delay is crossed by choosing a later number.
// The tests of answers, deadlines and discarding call one decoder directly, because the state it
// holds between calls is what they check.
constexpr long kEscapeDelayMs = 25;

// The flag is set on the finished scan code, so a sum such as kScanF1 + 3 is made on the bare code
// first.
constexpr int extended(int scan) {
    return ConsoleBackend::kExtendedKey | scan;
}

// Expected wherever a sequence is a key press with no PC key assigned here: the press still gives
// one key, and its bytes never show up as typed characters.
constexpr int kUnknown = extended(kScanUnknown);
constexpr int kUp = extended(kScanUp);
constexpr int kDown = extended(kScanDown);
constexpr int kHome = extended(kScanHome);
constexpr int kEnd = extended(kScanEnd);

struct Arrival {
    // A std::string can hold a NUL byte, which Ctrl-@ needs. That row uses std::string(1, '\0'),
    // since a plain "\0" literal would convert to an empty string.
    std::string bytes;
    long at_ms;
};

struct DecodeCase {
    const char* what;
    std::vector<Arrival> arrivals;
    // Clock value for all the reads of the row, never earlier than the last arrival. A lone ESC at
    // 0 is still undecided when this is 24 and is a key when it is 25.
    long read_at_ms;
    std::vector<int> keys;
};

// Everything is fed before anything is read, so the decoder has to notice from the arrival times
// that a delay ran out between two reads. With ESC at 0 and O at 30 nobody asks for a key at 25,
// yet the result must be ESC and O.
std::vector<int> decode(KeyDecoder& decoder, const DecodeCase& c) {
    for (const Arrival& arrival : c.arrivals) {
        decoder.feed(arrival.bytes.data(), arrival.bytes.size(), arrival.at_ms);
    }
    std::vector<int> keys;
    // The same time is passed on each call, so no delay can run out between two keys of one row.
    // Bytes still undecided at that time stay in the decoder and are not in the result.
    for (int key = decoder.next_key(c.read_at_ms); key != kNoKey;
         key = decoder.next_key(c.read_at_ms)) {
        keys.push_back(key);
    }
    return keys;
}

void expect_keys(KeyDecoder::Charset charset, const std::vector<DecodeCase>& cases) {
    for (const DecodeCase& c : cases) {
        // A new decoder for each row keeps an unfinished sequence, such as the ESC in "not yet",
        // from joining the bytes of the next row.
        KeyDecoder decoder(charset, kEscapeDelayMs);
        EXPECT_EQ(decode(decoder, c), c.keys) << c.what;
    }
}

// Characters come out as code page 437 codes, not Unicode. The bytes C3 A9 give 3 * 64 + 0x29 =
// 0xE9, e acute, which is 130 in that page. A character the page lacks gives no key at all.
TEST(KeyDecoder, TypedCharactersAreThePcKeys) {
    // Broken UTF-8 costs only the broken bytes: in "\xc3x" the lead byte is dropped and x, which
    // cannot continue it, is still a key.
    expect_keys(KeyDecoder::Charset::kUtf8,
                {
                    {"digit and letter", {{"7x", 0}}, 0, {'7', 'x'}},
                    {"CR", {{"\r", 0}}, 0, {kKeyEnter}},
                    {"LF", {{"\n", 0}}, 0, {kKeyEnter}},
                    {"DEL", {{"\x7f", 0}}, 0, {kKeyBackspace}},
                    {"Ctrl-H", {{"\b", 0}}, 0, {kKeyBackspace}},
                    {"Ctrl-C is a key", {{"\x03", 0}}, 0, {3}},
                    {"Ctrl-Z is a key", {{"\x1a", 0}}, 0, {26}},
                    {"Ctrl-@", {{std::string(1, '\0'), 0}}, 0, {extended(kScanControlAt)}},
                    {"e acute", {{"\xc3\xa9", 0}}, 0, {130}},
                    {"u umlaut", {{"\xc3\xbc", 0}}, 0, {129}},
                    {"micro sign", {{"\xc2\xb5", 0}}, 0, {230}},
                    {"no-break space", {{"\xc2\xa0", 0}}, 0, {255}},
                    {"box corner", {{"\xe2\x95\x94", 0}}, 0, {201}},
                    {"one byte at a time", {{"\xe2", 0}, {"\x95", 1}, {"\x94", 2}}, 2, {201}},
                    {"euro sign, not in code page 437", {{"\xe2\x82\xac", 0}}, 0, {}},
                    {"C1 control", {{"\xc2\x85", 0}}, 0, {}},
                    {"a character cut short", {{"\xc3x", 0}}, 0, {'x'}},
                    {"a byte that is not UTF-8", {{"\xff\x80y", 0}}, 0, {'y'}},
                });
}

// The delay is inclusive: nothing at 24 ms, ESC at 25. A later byte joins the ESC only if it comes
// sooner than that, so O after 30 ms is a letter and not the start of a keypad or function key.
TEST(KeyDecoder, EscOnItsOwnIsEscOnceTheDelayHasPassed) {
    expect_keys(KeyDecoder::Charset::kUtf8,
                {
                    {"not yet", {{"\x1b", 0}}, kEscapeDelayMs - 1, {}},
                    {"at the delay", {{"\x1b", 0}}, kEscapeDelayMs, {kKeyEscape}},
                    {"then a key later", {{"\x1b", 0}, {"x", 30}}, 30, {kKeyEscape, 'x'}},
                    {"twice at once", {{"\x1b\x1b", 0}}, 30, {kKeyEscape, kKeyEscape}},
                    {"twice, apart", {{"\x1b", 0}, {"\x1b", 40}}, 80, {kKeyEscape, kKeyEscape}},
                    {"ESC O late is ESC and O", {{"\x1b", 0}, {"O", 30}}, 30, {kKeyEscape, 'O'}},
                });
}

// A sequence split by a slow link is one key: ESC waits 100 ms unless ESCDELAY says other.
TEST(KeyDecoder, TheEscapeDelayIs100MsUnlessEscdelaySetsIt) {
    struct DelayCase {
        const char* setting;
        long delay_ms;
    };
    // Whole numbers from 0 to 10000 are taken as they are. Anything else falls back to 100 and is
    // not clamped or cut: 10001 gives 100, not 10000, and "50ms" gives 100, not 50.
    const DelayCase cases[] = {
        {nullptr, 100}, {"250", 250}, {"0", 0},      {"10000", 10000}, {"10001", 100},
        {"-5", 100},    {"", 100},    {"50ms", 100}, {"abc", 100},
    };
    for (const DelayCase& c : cases) {
        EXPECT_EQ(escape_delay_ms(c.setting), c.delay_ms) << (c.setting ? c.setting : "unset");
    }
    KeyDecoder decoder(KeyDecoder::Charset::kUtf8, escape_delay_ms(nullptr));
    // The delay counts from the latest byte, not from the ESC. The gaps here are 60 ms each, below
    // 100, so the key holds together though it takes 120 ms in all. The empty last field is
    // unused, as decode does not look at the expected keys.
    EXPECT_EQ(decode(decoder, {"Up, 60 ms apart", {{"\x1b", 0}, {"[", 60}, {"A", 120}}, 120, {}}),
              std::vector<int>{kUp});
    // The same decoder goes on, so this also shows that Up left nothing behind. ESC at 200 is due
    // at exactly 300.
    EXPECT_EQ(decode(decoder, {"ESC", {{"\x1b", 200}}, 300, {}}), std::vector<int>{kKeyEscape});
}

// ESC and a key within the delay are taken as Alt with that key, and the key's own character is
// not delivered. ESC [ and ESC O could also begin a longer sequence, so they become Alt keys only
// after the delay, hence the read at 30.
TEST(KeyDecoder, AltWithAKeyIsOneUnknownExtendedKey) {
    // The first 1 is written \x31 because a hex escape takes in every hex digit after it, and
    // "\x1b1" would be one escape too large for a char.
    expect_keys(KeyDecoder::Charset::kUtf8,
                {
                    {"Alt+x", {{"\x1bx", 0}}, 0, {kUnknown}},
                    {"Alt+x within the delay", {{"\x1b", 0}, {"x", 10}}, 10, {kUnknown}},
                    {"Alt+Enter", {{"\x1b\r", 0}}, 0, {kUnknown}},
                    {"Alt+[ on its own", {{"\x1b[", 0}}, 30, {kUnknown}},
                    {"Alt+O on its own", {{"\x1bO", 0}}, 30, {kUnknown}},
                    {"Alt+e acute", {{"\x1b\xc3\xa9", 0}}, 0, {kUnknown}},
                    {"Alt+1 then 1", {{"\x1b\x31", 0}, {"1", 50}}, 50, {kUnknown, '1'}},
                });
}

// rxvt-style terminals send Alt with a special key as ESC before the key's sequence.
TEST(KeyDecoder, AltWithASpecialKeyIsOneUnknownExtendedKey) {
    // What follows the second ESC decides what the first one was. A key sequence takes both,
    // giving one unknown key; a plain character takes only the second, giving ESC and an Alt key;
    // a terminal's answer is no key, so the first ESC stands alone. In the "too late" row the gap
    // from 10 to 40 is over 25, so both ESCs are already keys and [A is plain text.
    expect_keys(KeyDecoder::Charset::kUtf8,
                {
                    {"Alt+Up", {{"\x1b\x1b[A", 0}}, 0, {kUnknown}},
                    {"Alt+Down, application mode", {{"\x1b\x1bOB", 0}}, 0, {kUnknown}},
                    {"Alt+F1", {{"\x1b\x1b[11~", 0}}, 0, {kUnknown}},
                    {"Alt+F1, application mode", {{"\x1b\x1bOP", 0}}, 0, {kUnknown}},
                    {"Alt+Home", {{"\x1b\x1b[7~", 0}}, 0, {kUnknown}},
                    {"Alt+PgUp", {{"\x1b\x1b[5~", 0}}, 0, {kUnknown}},
                    {"Alt+F1, Linux console", {{"\x1b\x1b[[A", 0}}, 0, {kUnknown}},
                    {"byte by byte within the delay",
                     {{"\x1b", 0}, {"\x1b", 10}, {"[", 20}, {"A", 30}},
                     30,
                     {kUnknown}},
                    {"cut off by time", {{"\x1b\x1b[1;", 0}, {"x", 40}}, 40, {kUnknown, 'x'}},
                    {"two ESCs and nothing more", {{"\x1b\x1b", 0}}, 30, {kKeyEscape, kKeyEscape}},
                    {"ESC, then Alt+x", {{"\x1b\x1bx", 0}}, 0, {kKeyEscape, kUnknown}},
                    {"three ESCs, then Up", {{"\x1b\x1b\x1b[A", 0}}, 0, {kKeyEscape, kUnknown}},
                    {"ESC, then the sequence too late",
                     {{"\x1b", 0}, {"\x1b", 10}, {"[A", 40}},
                     40,
                     {kKeyEscape, kKeyEscape, '[', 'A'}},
                    {"ESC, then a terminal's answer", {{"\x1b\x1b[?62c", 0}}, 0, {kKeyEscape}},
                    {"ESC, then Alt+e acute", {{"\x1b\x1b\xc3\xa9", 0}}, 0, {kKeyEscape, kUnknown}},
                });
}

// Terminals spell the same key in several ways, and each spelling must reach one code. The numbers
// before ~ have gaps: 15 is F5 but 17 is F6, so a scan code cannot be had by one subtraction over
// the whole range. F11 and F12 have scan constants of their own and do not go on from kScanF1 + 9.
TEST(KeyDecoder, KnownSequencesAreTheirPcKeys) {
    // The keypad letters after ESC O are the plain character plus 0x40: p is 0x70 and gives 0x30,
    // '0'; k is 0x6B and gives 0x2B, '+'; M gives 0x0D, CR. The 8-bit CSI literal is split in two
    // so that A is not read as another hex digit of \x9b.
    expect_keys(KeyDecoder::Charset::kUtf8,
                {
                    {"Up", {{"\x1b[A", 0}}, 0, {kUp}},
                    {"Up, application mode", {{"\x1bOA", 0}}, 0, {kUp}},
                    {"Down", {{"\x1b[B", 0}}, 0, {kDown}},
                    {"Right", {{"\x1bOC", 0}}, 0, {extended(kScanRight)}},
                    {"Left", {{"\x1b[D", 0}}, 0, {extended(kScanLeft)}},
                    {"Up with parameter 1", {{"\x1b[1A", 0}}, 0, {kUp}},
                    {"Home", {{"\x1b[H", 0}}, 0, {kHome}},
                    {"Home, application mode", {{"\x1bOH", 0}}, 0, {kHome}},
                    {"Home, VT220", {{"\x1b[1~", 0}}, 0, {kHome}},
                    {"Home, rxvt", {{"\x1b[7~", 0}}, 0, {kHome}},
                    {"End", {{"\x1b[F", 0}}, 0, {kEnd}},
                    {"End, VT220", {{"\x1b[4~", 0}}, 0, {kEnd}},
                    {"End, rxvt", {{"\x1b[8~", 0}}, 0, {kEnd}},
                    {"Ins", {{"\x1b[2~", 0}}, 0, {extended(kScanInsert)}},
                    {"Del", {{"\x1b[3~", 0}}, 0, {extended(kScanDelete)}},
                    {"PgUp", {{"\x1b[5~", 0}}, 0, {extended(kScanPageUp)}},
                    {"PgDn", {{"\x1b[6~", 0}}, 0, {extended(kScanPageDown)}},
                    {"F1", {{"\x1bOP", 0}}, 0, {extended(kScanF1)}},
                    {"F4", {{"\x1bOS", 0}}, 0, {extended(kScanF1 + 3)}},
                    {"F1, VT220", {{"\x1b[11~", 0}}, 0, {extended(kScanF1)}},
                    {"F1, Linux console", {{"\x1b[[A", 0}}, 0, {extended(kScanF1)}},
                    {"F5, Linux console", {{"\x1b[[E", 0}}, 0, {extended(kScanF1 + 4)}},
                    {"F5", {{"\x1b[15~", 0}}, 0, {extended(kScanF1 + 4)}},
                    {"F6", {{"\x1b[17~", 0}}, 0, {extended(kScanF1 + 5)}},
                    {"F10", {{"\x1b[21~", 0}}, 0, {extended(kScanF1 + 9)}},
                    {"F11", {{"\x1b[23~", 0}}, 0, {extended(kScanF11)}},
                    {"F12", {{"\x1b[24~", 0}}, 0, {extended(kScanF12)}},
                    {"keypad Enter", {{"\x1bOM", 0}}, 0, {kKeyEnter}},
                    {"keypad 0 and 9", {{"\x1bOp\x1bOy", 0}}, 0, {'0', '9'}},
                    {"keypad +", {{"\x1bOk", 0}}, 0, {'+'}},
                    {"two keys in one read", {{"\x1b[A\x1b[B", 0}}, 0, {kUp, kDown}},
                    {"8-bit CSI",
                     {{"\xc2\x9b"
                       "A",
                       0}},
                     0,
                     {kUp}},
                });
}

// An unknown sequence has to be swallowed up to its final byte, or the rest of Ctrl+Up would
// arrive as the typed characters 5A. One that breaks off still counts as one key, and the ESC or
// CR that broke it keeps its own meaning. CAN is the exception: it drops the sequence without a
// key.
TEST(KeyDecoder, EveryOtherSequenceIsOneUnknownExtendedKey) {
    // The row with 500 digits checks that length alone does not end a sequence: no digit may come
    // out as a key, and z after it must be read normally.
    expect_keys(
        KeyDecoder::Charset::kUtf8,
        {
            {"unknown number", {{"\x1b[99~", 0}}, 0, {kUnknown}},
            {"Ctrl+Up", {{"\x1b[1;5A", 0}}, 0, {kUnknown}},
            {"Shift+Tab", {{"\x1b[Z", 0}}, 0, {kUnknown}},
            {"Shift+F1", {{"\x1b[1;2P", 0}}, 0, {kUnknown}},
            {"Shift+F1, older terminals", {{"\x1bO2P", 0}}, 0, {kUnknown}},
            {"Shift+F3, like a cursor report", {{"\x1b[1;2R", 0}}, 0, {kUnknown}},
            {"Ctrl+Del", {{"\x1b[3;5~", 0}}, 0, {kUnknown}},
            {"F13", {{"\x1b[25~", 0}}, 0, {kUnknown}},
            {"keypad centre", {{"\x1b[E", 0}}, 0, {kUnknown}},
            {"then a letter", {{"\x1b[1;5Ax", 0}}, 0, {kUnknown, 'x'}},
            {"cut off by time", {{"\x1b[1;", 0}, {"x", 40}}, 40, {kUnknown, 'x'}},
            {"cut off by ESC", {{"\x1b[1\x1b[A", 0}}, 0, {kUnknown, kUp}},
            {"cut off by a control", {{"\x1b[1\r", 0}}, 0, {kUnknown, kKeyEnter}},
            {"cancelled by CAN", {{"\x1b[1\x18x", 0}}, 0, {'x'}},
            {"very long", {{"\x1b[" + std::string(500, '1') + "~z", 0}}, 0, {kUnknown, 'z'}},
        });
}

// Once ? has marked a sequence as an answer, the short delay no longer ends it: its second half
// may come 300 ms later, and if the end is still missing at 2000 ms there is no key. Compare
// "\x1b[1;" without the mark, which is an unknown key after 40 ms.
TEST(KeyDecoder, TerminalAnswersAreNeverKeys) {
    expect_keys(KeyDecoder::Charset::kUtf8,
                {
                    {"device attributes", {{"\x1b[?62;22c", 0}}, 0, {}},
                    {"secondary device attributes", {{"\x1b[>41;354;0c", 0}}, 0, {}},
                    {"mode report", {{"\x1b[?69;2$y", 0}}, 0, {}},
                    {"window size report", {{"\x1b[8;24;80t", 0}}, 0, {}},
                    {"between keys", {{"1\x1b[?62;22c2", 0}}, 0, {'1', '2'}},
                    {"twice", {{"\x1b[?69;2$y\x1b[?62c\x1b[?62c", 0}}, 0, {}},
                    {"cut in two on a slow line", {{"\x1b[?64;1", 0}, {";2c7", 300}}, 300, {'7'}},
                    {"its end never came", {{"\x1b[?64;1", 0}}, 2000, {}},
                    {"8-bit", {{"\xc2\x9b?62c", 0}}, 0, {}},
                });
}

TEST(KeyDecoder, AnswersAreKeptForWhoeverAsked) {
    KeyDecoder decoder(KeyDecoder::Charset::kUtf8, kEscapeDelayMs);
    const std::string bytes = "\x1b[?69;2$yx\x1b[8;24;80t\x1b[?62;22c";
    decoder.feed(bytes.data(), bytes.size(), 0);
    // Answers come in order of arrival, without the leading ESC [ but with their final letter,
    // which tells the kinds apart.
    EXPECT_EQ(decoder.take_answers(), (std::vector<std::string>{"?69;2$y", "8;24;80t", "?62;22c"}));
    // Taking the answers empties the list, so each is handed out once.
    EXPECT_TRUE(decoder.take_answers().empty());
    // The x that came between two answers is still waiting, as keys and answers are kept apart.
    EXPECT_EQ(decoder.next_key(0), 'x');
}

TEST(KeyDecoder, TheDecisionWaitsForTheDelay) {
    KeyDecoder decoder(KeyDecoder::Charset::kUtf8, kEscapeDelayMs);
    // -1 means that nothing is waiting on the clock.
    EXPECT_EQ(decoder.decision_at(), -1);
    decoder.feed("\x1b", 1, 100);
    EXPECT_EQ(decoder.decision_at(), 100 + kEscapeDelayMs);
    decoder.feed("[", 1, 110);
    // Each new byte moves the deadline: 100 + 25 = 125 after ESC, then 110 + 25 = 135 after [.
    EXPECT_EQ(decoder.decision_at(), 110 + kEscapeDelayMs);
    decoder.feed("?", 1, 110);
    EXPECT_GT(decoder.decision_at(), 110 + 10 * kEscapeDelayMs);  // an answer may come slowly
    decoder.feed("6c", 2, 120);
    EXPECT_EQ(decoder.decision_at(), -1);
}

TEST(KeyDecoder, DiscardDropsTheKeysTypedSoFarAndTheOneComingIn) {
    KeyDecoder decoder(KeyDecoder::Charset::kUtf8, kEscapeDelayMs);
    // Two finished keys, a and b, and the first two bytes of a sequence.
    decoder.feed("ab\x1b[", 4, 0);
    decoder.discard();
    // The A ends the sequence begun before discard() and must vanish with it. If discard() also
    // forgot that a sequence was open, A would be read as a typed letter ahead of c.
    decoder.feed("Ac", 2, 1);
    EXPECT_EQ(decoder.next_key(1), 'c');
    EXPECT_EQ(decoder.next_key(1), kNoKey);

    decoder.feed("\x1b", 1, 10);
    decoder.discard();
    EXPECT_EQ(decoder.next_key(100), kNoKey);
    // A new ESC after the discarded one is an ordinary key again, due at 225; it is neither
    // swallowed nor paired with the old one.
    decoder.feed("\x1b", 1, 200);
    EXPECT_EQ(decoder.next_key(300), kKeyEscape);
}

// In a locale that is not UTF-8 (here C), bytes above 0x7F are read in that locale: C has
// no such characters. An 8-bit CSI still starts a sequence.
TEST(KeyDecoder, ALocaleThatIsNotUtf8ReadsItsOwnBytes) {
    // The name is copied because the next setlocale call may overwrite the string that the
    // returned pointer refers to.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    // Here the single byte 9B is the CSI, where UTF-8 needs C2 9B, and C3 A9 is two bytes without
    // a character, so no key.
    expect_keys(KeyDecoder::Charset::kLocale,
                {
                    {"ASCII", {{"a\r", 0}}, 0, {'a', kKeyEnter}},
                    {"no such character", {{"\xe9z", 0}}, 0, {'z'}},
                    {"UTF-8 is not read as such", {{"\xc3\xa9", 0}}, 0, {}},
                    {"8-bit CSI",
                     {{"\x9b"
                       "A",
                       0}},
                     0,
                     {kUp}},
                    {"8-bit answer", {{"\x9b?62c", 0}}, 0, {}},
                    {"Alt+x", {{"\x1bx", 0}}, 0, {kUnknown}},
                });
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_CTYPE, previous.c_str());
}

}  // namespace
