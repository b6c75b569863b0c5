// The common prompts and messages: the wait for ENTER, the error tune, the invalid-entry
// dialog, the input field and the fatal file error.
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/program_exit.h"
#include "shell/dataset.h"
#include "shell/shell.h"

int pause_me(int yn) {
    if (yn == 1) {
        con_puts("Press ENTER to continue...");
    }
    // An ENTER pressed before the prompt appeared must not dismiss it. After wrong() this also
    // drops whatever was typed during the tune.
    con_flush_keys();
    while (con_getkey() != kKeyEnter) {
    }
    return kKeyEnter;
}

void wrong() {
    struct Step {
        int hertz;  // 0: silence
        int milliseconds;
    };
    // Three 400 Hz beeps of 100 ms, each followed by 100 ms of silence, then 314 Hz for 400 ms:
    // 600 + 400 = 1000 ms.
    static constexpr Step kTune[] = {{400, 100}, {0, 100}, {400, 100}, {0, 100},
                                     {400, 100}, {0, 100}, {314, 400}};
    for (const Step& step : kTune) {
        if (step.hertz != 0) {
            con_tone(step.hertz);
        } else {
            con_tone_off();
        }
        con_wait_ms(step.milliseconds);
    }
    // The tune ends on a sounding step, so the tone has to be switched off here.
    con_tone_off();
}

void invalid_entry() {
    make_window();
    write_at(10, 4, "That was invalid entry");
    write_at(8, 5, "Read the options carefully");
    write_at(9, 7, "Press ENTER to continue");
    wrong();
    pause_me(0);
    restore_screen();
}

void nothing_entered_dialog(int question_column, const char* question) {
    make_window();
    write_at(question_column, 4, question);
    write_at(7, 5, "You didn't enter any numbers");
    write_at(10, 8, "Press ENTER to continue");
    pause_me(0);
    restore_screen();
}

// Takes the address of the caller's handle so that it can be nulled after closing;
// close_open_files, run later by run_to_end, then does not meet a handle already closed.
void file_error(const char* file_name, const char* rw, TextFile** fptr) {
    if (fptr != nullptr) {
        file_close(*fptr);
        *fptr = nullptr;
    }
    // The error can strike while a dialog's small window is set, and positions count from the
    // current window, so the whole screen is selected first.
    con_window(1, 1, kScreenColumns, kScreenRows);
    con_background(kBlack);
    con_text_color(kWhite);
    con_low_intensity();
    con_clear();
    char message[128];
    std::snprintf(message, sizeof message, "Error has occured while attempting to %s %s", rw,
                  file_name);
    write_at(12, 10, message);
    write_at(31, 15, "Exiting program");
    con_goto(1, 25);
    con_cursor(CursorShape::kUnderline);
    program_exit(1, message);
}

namespace {

// A line of a dialog in the middle of the box, as the program's messages stand.
void write_centred(int row, const char* text) {
    // A text of 38 characters starts at (40 - 38) / 2 + 1 = 2 and ends at column 39, which just
    // fills the space between the frame's sides; a longer one would overwrite the frame.
    write_at((40 - static_cast<int>(std::strlen(text))) / 2 + 1, row, text);
}

}  // namespace

void write_failed_dialog(const char* rw, const char* file_name) {
    make_window();
    write_at(2, 4, "Error has occured while attempting to");
    char what[64];
    std::snprintf(what, sizeof what, "%s %s", rw, file_name);
    write_centred(5, what);
    write_at(9, 7, "Press ENTER to continue");
    wrong();
    pause_me(0);
    restore_screen();
}

void not_synced_dialog(const char* file_name) {
    make_window();
    char saved[64];
    std::snprintf(saved, sizeof saved, "%s was saved,", file_name);
    write_centred(4, saved);
    write_centred(5, "but the disk did not confirm it:");
    write_centred(6, "the change may not survive a power cut");
    write_centred(8, "Press ENTER to continue");
    pause_me(0);
    restore_screen();
}

void read_field(int x, int y, int width, char* buffer) {
    // Leaves the cursor at (x, y), which is where the typing then starts.
    blank_at(x, y, width);
    con_flush_keys();
    con_cursor(CursorShape::kUnderline);
    con_read_line(buffer, width - 1);
    con_cursor(CursorShape::kHidden);
}

void input_field(int x, int y, int width, char* buffer) {
    // Set before read_field, whose blanking uses the current colours and so makes the field
    // visible. The window is left alone, so a field inside a dialog keeps its coordinates.
    con_text_color(kBlack);
    con_background(kWhite);
    read_field(x, y, width, buffer);
    con_text_color(kYellow);
    con_background(ds.background_color);
}
