// Start-up, the main menu and its loop, and the exit sequence.
#include "calc/calc.h"
#include "entry/entry.h"
#include "files/results_files.h"
#include "platform/console.h"
#include "reports/reports.h"
#include "settings/settings.h"
#include "shell/dataset.h"
#include "core/frame_chars.h"
#include "shell/shell.h"

namespace {

// The line takes 1 + 58 + 1 = 60 cells, columns 11 to 70, which is where main_menu puts the
// vertical sides.
void menu_frame_line(int row, int left, int right) {
    con_goto(11, row);
    frame_line(left, right, 58);
}

void run_menu_key(int key, int& to_quit) {
    switch (key) {
        case kKeyEscape:
            // The only key that changes to_quit. continue_anyway gives 0 when the user cancels or
            // the save did not happen, and the main loop then goes on.
            to_quit = continue_anyway();
            break;
        case '1':
            input_from_keyboard();
            break;
        case '2':
            input_from_file();
            break;
        case '3':
            // The call in the condition does all the work; the display is run again for as long as
            // it returns 1.
            while (display_initial() == 1) {
            }
            break;
        case '4':
            send_to_display();
            break;
        case '5':
            send_to_printer();
            break;
        case '6':
            send_to_file();
            break;
        case '7':
            change_defaults();
            break;
        case 0:
            con_getkey();  // an extended key is one invalid key: take its scan code too
            invalid_entry();
            break;
        default:
            invalid_entry();
            break;
    }
}

}  // namespace

void (*menu_command_observer)() = nullptr;

int vorn_main() {
    int to_quit = 0;
    welcome_msg();
    // The settings must be in ds before the next lines, because the background colour is one of
    // them.
    set_defaults();
    con_background(ds.background_color);
    con_text_color(kYellow);

    while (to_quit != 1) {
        if (menu_command_observer != nullptr) {
            menu_command_observer();
        }
        // The menu is drawn afresh on each pass, so a command may leave its own picture on the
        // screen when it returns.
        con_clear();
        main_menu();
        // Drops keys typed ahead during the last command, which would otherwise pick a menu item
        // unseen.
        con_flush_keys();
        run_menu_key(con_getkey(), to_quit);
    }

    con_background(kBlack);
    con_text_color(kWhite);
    con_low_intensity();
    con_clear();
    // welcome_msg hid the cursor, so it is shown again for the shell.
    con_cursor(CursorShape::kUnderline);
    return 0;
}

void main_menu() {
    menu_frame_line(3, kFrameTopLeft, kFrameTopRight);
    menu_frame_line(4, kFrameLeftTee, kFrameRightTee);
    write_at(35, 4, "[ MAIN MENU ]");
    for (int row = 5; row <= 20; ++row) {
        con_goto(11, row);
        con_putc(kFrameVertical);
        con_goto(70, row);
        con_putc(kFrameVertical);
    }
    menu_frame_line(21, kFrameLeftTee, kFrameRightTee);
    menu_frame_line(22, kFrameBottomLeft, kFrameBottomRight);
    // Written after the frame, as this label and the title at row 4 each replace a part of a
    // horizontal line.
    write_at(35, 21, "[ ESC TO QUIT ]");
    write_at(25, 6, "1) Enter CPM's from the keyboard");
    write_at(25, 8, "2) Load CPM's from the file");
    write_at(25, 10, "3) Display initial counts");
    write_at(25, 12, "4) Send output to display");
    write_at(25, 14, "5) Send output to the printer");
    write_at(25, 16, "6) Save output to a file");
    write_at(25, 18, "7) Change defaults");
}
