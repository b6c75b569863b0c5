/*
 * Feeds scripted keys to the program under test and reads back what it drew. The builder calls
 * append to one key list, and read_key takes from it through an index that only moves forward.
 * Keys, waits and tones share one virtual clock: waits and timed keys advance it, and tones are
 * stamped with it. The screen functions read con_state() and not a console object, so they show
 * the current screen whichever console drove it.
 */
#include "support/scripted_console.h"

#include "core/cp437.h"
#include "platform/cp437.h"

ScriptedConsole& ScriptedConsole::type(std::string_view text) {
    for (const char c : text) {
        // The cast keeps bytes above 127 from becoming negative codes where char is signed.
        key(static_cast<unsigned char>(c));
    }
    return *this;
}

ScriptedConsole& ScriptedConsole::key(int code) {
    keys_.push_back(ScriptKey{code, -1});
    return *this;
}

ScriptedConsole& ScriptedConsole::extended(int scan) {
    keys_.push_back(ScriptKey{kExtendedKey | scan, -1});
    return *this;
}

ScriptedConsole& ScriptedConsole::repeat_down(int count) {
    for (int i = 0; i < count; ++i) {
        down();
    }
    return *this;
}

ScriptedConsole& ScriptedConsole::repeat_up(int count) {
    for (int i = 0; i < count; ++i) {
        up();
    }
    return *this;
}

ScriptedConsole& ScriptedConsole::type_at(long at_ms, std::string_view text) {
    for (const char c : text) {
        keys_.push_back(ScriptKey{static_cast<unsigned char>(c), at_ms});
    }
    return *this;
}

int ScriptedConsole::read_key(const ConsoleState&) {
    ++key_reads_;
    if (next_ >= keys_.size()) {
        throw ScriptEnded{};
    }
    const ScriptKey& k = keys_[next_++];
    // The clock never runs back: a key due at 500 but read at 800 leaves it at 800, and -1 never
    // moves it.
    if (k.at_ms > clock_) {
        clock_ = k.at_ms;  // the program sat waiting until the key came
    }
    return k.code;
}

void ScriptedConsole::discard_typed_ahead() {
    // Stops at the first key not yet due, so an untimed key (-1) also keeps the keys behind it.
    while (next_ < keys_.size() && keys_[next_].at_ms >= 0 && keys_[next_].at_ms <= clock_) {
        ++next_;
    }
}

void ScriptedConsole::wait_ms(const ConsoleState&, int milliseconds) {
    if (milliseconds > 0) {
        clock_ += milliseconds;
    }
}

void ScriptedConsole::tone_start(int hertz) {
    tones_.push_back(ToneEvent{clock_, hertz});
}

void ScriptedConsole::tone_stop() {
    tones_.push_back(ToneEvent{clock_, 0});
}

namespace {

const ScreenCell& cell_at(int column, int row) {
    return con_state().cells[row - 1][column - 1];
}

}  // namespace

std::string screen_text(int column, int row, int length) {
    std::string out;
    // Cells past the right edge are left out, so the text may hold fewer than `length` cells.
    for (int x = column; x < column + length && x <= kScreenColumns; ++x) {
        append_utf8(out, cp437_to_unicode(cell_at(x, row).ch));
    }
    return out;
}

std::string screen_row(int row) {
    return screen_text(1, row, kScreenColumns);
}

std::string screen_dump() {
    std::string out;
    for (int row = 1; row <= kScreenRows; ++row) {
        std::string line = screen_row(row);
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        out += line;
        out += '\n';
    }
    return out;
}

unsigned char screen_byte(int column, int row) {
    return cell_at(column, row).ch;
}
int screen_text_color(int column, int row) {
    // The low four bits are the text colour and the rest the background: 0x1E gives 14 and 1.
    return cell_at(column, row).attr & 0x0F;
}
int screen_background(int column, int row) {
    return cell_at(column, row).attr >> 4;
}
