// Keys from the bytes a terminal sends, as the PC keyboard delivers them.
//
// A key the terminal sends as an escape sequence (CSI or SS3, with any parameters) is one
// key, and so is ESC followed at once by another character or by a whole sequence (Alt
// with that key, as rxvt-style terminals send Alt+Up: ESC ESC [ A): the known ones as
// their PC codes, every other one as the extended key kScanUnknown, which no command
// takes for a real key. ESC on its own is ESC once the escape delay has passed
// without another byte. The terminal's answers to VORN's questions (device attributes,
// mode and window reports) are never keys: they are kept apart for whoever asked.
//
// The decoder is fed with the time the bytes came, so that it can tell a lone ESC from the
// start of a sequence without reading a clock itself.
#pragma once

#include <cstddef>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

// What next_key gives when no key is complete.
constexpr int kNoKey = -1;

class KeyDecoder {
  public:
    // How the bytes of ordinary characters are read: as UTF-8, or in the user's locale
    // (LC_CTYPE) when it is not a UTF-8 one.
    enum class Charset { kUtf8, kLocale };

    KeyDecoder(Charset charset, long escape_delay_ms);

    // Bytes the terminal sent, read at `now_ms`.
    void feed(const char* bytes, std::size_t length, long now_ms);
    // Decides at `now_ms` on what came last, once its time has come (see decision_at): a
    // lone ESC becomes ESC, an unfinished sequence one unknown key.
    void settle(long now_ms);
    // The next complete key at `now_ms` (after settle), or kNoKey: a code page 437 byte (1
    // to 255), or ConsoleBackend::kExtendedKey | scan code.
    int next_key(long now_ms);
    // The moment at which what came last becomes a key (or is dropped) if nothing more
    // comes: a lone ESC, an unfinished sequence. -1 when nothing waits for the clock.
    long decision_at() const;
    // Drops every key decoded and not yet taken, and the one still coming in.
    void discard();
    // The terminal's answers since the last call, each as it came after its CSI, such as
    // "?62;22c" or "?69;2$y".
    std::vector<std::string> take_answers();

  private:
    enum class State { kGround, kEscape, kCsi, kLinuxFunction, kSs3, kCharacter };

    void take_byte(unsigned char byte);
    void ground_byte(unsigned char byte);
    void escape_byte(unsigned char byte);
    void csi_byte(unsigned char byte);
    void ss3_byte(unsigned char byte);
    void character_byte(unsigned char byte);
    bool c1_control(unsigned int code);
    void start_sequence(State state);
    void end_csi(unsigned char final_byte);
    void end_sequence_unfinished();
    // The key of the sequence just ended: an unknown key where an ESC came before it.
    void sequence_key(int code);
    // The ESC that came before what is under way as a key of its own (where one did), then
    // `code` (unless kNoKey).
    void key_after_escape(int code);
    void character(unsigned int code_point);
    void key(int code);
    bool answer_under_way() const;

    Charset charset_;
    long escape_delay_ms_;
    State state_ = State::kGround;
    long last_byte_ms_ = 0;
    // The sequence under way, from the byte after CSI or SS3.
    std::string sequence_;
    // A character of several bytes under way; `alt_` when ESC came before it.
    std::mbstate_t locale_state_{};
    unsigned int utf8_code_ = 0;
    int utf8_bytes_left_ = 0;
    bool alt_ = false;
    // An ESC came before the ESC that started what is under way.
    bool escape_before_ = false;
    // The key of the sequence under way is dropped (it was typed before a discard).
    bool drop_under_way_ = false;
    std::deque<int> keys_;
    std::vector<std::string> answers_;
};
