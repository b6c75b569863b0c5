// Main-menu key 2: the load menu, one key that leads to the three file commands.
#include "entry/entry.h"
#include "files/results_files.h"
#include "platform/console.h"
#include "shell/shell.h"

void input_from_file() {
    make_window();
    write_at(13, 3, "1)  Load file");
    write_at(13, 5, "2)  Load protocol");
    write_at(13, 7, "3)  Add protocol");
    con_flush_keys();
    switch (con_getkey()) {
        case '1':
            load_file();
            break;
        case '2':
            load_protocol();
            break;
        case '3':
            add_protocol();
            break;
        case kKeyEnter:
            restore_screen();
            break;
        default:
            invalid_entry();
            break;
    }
}
