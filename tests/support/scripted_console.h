// The scripted console: the backend the tests (and the soak run) drive VORN with.
//
// Keys come from a script. A key is normally typed the moment the program asks for one;
// a key given a time instead is typed at that moment of the virtual clock, so it can be
// pending ("typed ahead") when the program discards keys. When the script has run out,
// the next read ends the run by throwing ScriptEnded, and the test sees the screen exactly
// as the program left it waiting. Waits only advance the virtual clock; tones are recorded
// with their times.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

struct ScriptEnded {};

struct ToneEvent {
    long at_ms;
    int hertz;  // 0 for the speaker turned off
};

class ScriptedConsole : public ConsoleBackend {
  public:
    ScriptedConsole& type(std::string_view text);  // each byte one key
    ScriptedConsole& key(int code);                // one plain key
    ScriptedConsole& extended(int scan);           // 0 then the scan code
    ScriptedConsole& enter() { return key(kKeyEnter); }
    ScriptedConsole& escape() { return key(kKeyEscape); }
    ScriptedConsole& up() { return extended(kScanUp); }
    ScriptedConsole& down() { return extended(kScanDown); }
    ScriptedConsole& left() { return extended(kScanLeft); }
    ScriptedConsole& right() { return extended(kScanRight); }
    ScriptedConsole& repeat_down(int count);
    ScriptedConsole& repeat_up(int count);
    // Keys typed at a moment of the virtual clock, whether or not the program waits then.
    ScriptedConsole& type_at(long at_ms, std::string_view text);

    long clock_ms() const { return clock_; }
    const std::vector<ToneEvent>& tones() const { return tones_; }
    std::size_t keys_left() const { return keys_.size() - next_; }
    // How many times the program waited for a key, and discarded pending keys.
    int key_reads() const { return key_reads_; }

    int read_key(const ConsoleState& screen) override;
    void discard_typed_ahead() override;
    void wait_ms(const ConsoleState& screen, int milliseconds) override;
    void tone_start(int hertz) override;
    void tone_stop() override;

  private:
    struct ScriptKey {
        int code;
        long at_ms;  // -1: typed when the program asks for a key
    };
    std::vector<ScriptKey> keys_;
    std::size_t next_ = 0;
    long clock_ = 0;
    int key_reads_ = 0;
    std::vector<ToneEvent> tones_;
};

// Reading the virtual screen, for the tests. Positions are screen positions from 1.
// Text comes back as UTF-8, with code page 437 glyphs converted and bytes 0 and 255 as
// blanks.
std::string screen_text(int column, int row, int length);
std::string screen_row(int row);                 // all 80 cells, trailing blanks kept
std::string screen_dump();                       // 25 lines, trailing blanks cut, '\n' after each
unsigned char screen_byte(int column, int row);  // the raw code page 437 byte
int screen_text_color(int column, int row);
int screen_background(int column, int row);
