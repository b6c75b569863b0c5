// The question asked before an unsaved data set would be thrown away.
#include "files/results_files.h"
#include "platform/console.h"
#include "shell/dataset.h"
#include "shell/shell.h"

namespace {

int upper_case(int key) {
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

void draw_question() {
    make_window();
    write_at(7, 4, "Your last entry is not saved!");
    write_at(8, 5, "Do you want to save it now?");
    con_background(kWhite);
    con_text_color(kBlack);
    write_at(7, 7, "  YES   ");
    write_at(17, 7, "   NO   ");
    write_at(27, 7, " CANCEL ");
    con_text_color(kRed);
    write_at(9, 7, "Y");
    write_at(20, 7, "N");
    write_at(28, 7, "C");
}

// The next key, echoed at the cursor. An extended key is one key, echoed as the blank its
// 0 shows as; its scan code is taken with it and never read as an answer.
int read_answer() {
    con_flush_keys();
    const int key = con_getkey_echo();
    if (key == 0) {
        con_getkey();
    }
    return upper_case(key);
}

}  // namespace

int continue_anyway() {
    if (ds.saved_yes == 1) {
        return 1;
    }
    draw_question();
    for (;;) {
        const int yes_no = read_answer();
        if (yes_no == 'Y') {
            send_to_file();
            restore_screen();
            // A save that did not happen (no name given, overwrite declined, the write
            // failed) must not let the caller throw the data set away.
            return ds.saved_yes == 1 || ds.init_counts[1] == 0.0 ? 1 : 0;
        }
        if (yes_no == 'N') {
            restore_screen();
            return 1;
        }
        if (yes_no == 'C') {
            restore_screen();
            return 0;
        }
    }
}

bool may_replace_data_set() {
    if (ds.init_counts[1] != 0.0 && ds.saved_yes == 0) {
        return continue_anyway() != 0;
    }
    return true;
}
