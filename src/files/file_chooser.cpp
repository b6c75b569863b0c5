// The scrolling file chooser of the results and protocol loaders.
#include "files/file_chooser.h"

#include <cstring>

#include "platform/console.h"
#include "platform/directory.h"
#include "shell/dataset.h"
#include "core/frame_chars.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

// The table of found names is numbered from 1, so 499 of its 500 entries hold names.
constexpr int kTableEntries = 500;
constexpr int kMostNames = kTableEntries - 1;
char files[kTableEntries][kFoundNameSize];

// The list pane, columns 5-20 and rows 3-23 of the screen: 16 columns and 21 rows.
constexpr int kPaneLeft = 5;
constexpr int kPaneTop = 3;
constexpr int kPaneRight = 20;
constexpr int kPaneBottom = 23;
constexpr int kPaneRows = kPaneBottom - kPaneTop + 1;

constexpr int kDividerColumn = 22;

// The list reads an extended key as its scan code less 100, kept as a signed character.
constexpr int kUp = static_cast<signed char>(kScanUp - 100);      // -28
constexpr int kDown = static_cast<signed char>(kScanDown - 100);  // -20

constexpr int kBannerColumn = 38;
constexpr int kBannerRow = 11;
// VORN in 5 x 5 letters of '@', two blank columns between letters: 26 columns in all.
// clang-format off
constexpr const char* kBanner[] = {
    "@   @   @@@   @@@@   @   @",
    "@   @  @   @  @   @  @@  @",
    "@   @  @   @  @@@@   @ @ @",
    " @ @   @   @  @  @   @  @@",
    "  @     @@@   @   @  @   @",
};
// clang-format on

void normal_colours() {
    con_text_color(kYellow);
    con_background(ds.background_color);
}

void highlight_colours() {
    con_text_color(kBlack);
    con_background(kWhite);
}

void hint_colours() {
    con_text_color(kBlack);
    con_background(kWhite);
}

void key_colours() {
    con_text_color(kRed);
    con_background(kWhite);
}

void list_pane_window() {
    con_window(kPaneLeft, kPaneTop, kPaneRight, kPaneBottom);
}

void nothing_found_dialog(const FileChooser& chooser) {
    make_window();
    write_at(chooser.nothing_found_column, 4, chooser.nothing_found);
    write_at(10, 6, "Press ENTER to continue");
    wrong();
    pause_me(0);
    restore_screen();
}

void draw_divider() {
    con_goto(kDividerColumn, 2);
    con_putc(kFrameTopTee);
    for (int row = 3; row <= 23; ++row) {
        con_goto(kDividerColumn, row);
        con_putc(kFrameVertical);
    }
    con_goto(kDividerColumn, 24);
    con_putc(kFrameBottomTee);
}

void draw_key_hints(const char* enter_word) {
    hint_colours();
    con_goto(1, 1);
    con_clear_eol();
    write_at(8, 1, enter_word);
    con_goto(1, 25);
    con_clear_eol();
    write_at(6, 25, "to return");
    write_at(54, 25, "and   to move up and down");
    key_colours();
    write_at(2, 1, "ENTER");
    write_at(2, 25, "ESC");
    con_goto(52, 25);
    con_putc(kArrowUp);
    con_goto(58, 25);
    con_putc(kArrowDown);
}

// Writes entry `entry` at the cursor as the list shows it.
void write_name(int entry) {
    con_printf(" %12s", files[entry]);
}

void write_highlighted(int entry, int row) {
    con_goto(1, row);
    highlight_colours();
    write_name(entry);
    con_goto(1, row);
    normal_colours();
}

void draw_list(int count) {
    normal_colours();
    list_pane_window();
    for (int entry = 1; entry <= count && entry <= kPaneRows; ++entry) {
        con_goto(1, entry);
        write_name(entry);
    }
    write_highlighted(1, 1);
}

void draw_right_pane(const FileChooser& chooser, int selected) {
    const int row = con_where_y();
    normal_colours();
    chooser.right_pane(files[selected]);
    normal_colours();
    con_goto(1, row);
}

// Up from entry `selected` (above 1); the cursor stands on its row. On the top row the
// list moves down one row and the previous entry comes in at the top.
void move_up(int& selected) {
    const int row = con_where_y();
    if (row == 1) {
        con_clear_eol();
        write_name(selected);
        con_insert_row();
        --selected;
        write_highlighted(selected, 1);
    } else {
        write_name(selected);
        --selected;
        write_highlighted(selected, row - 1);
    }
}

// Down from entry `selected` (below the last). The name is written over the pane's full
// width, which takes the cursor to the next row and, on the bottom row, scrolls the list.
void move_down(int& selected) {
    con_printf(" %12s   ", files[selected]);
    ++selected;
    write_highlighted(selected, con_where_y());
}

}  // namespace

ChooserEnd choose_file(const FileChooser& chooser, char (&chosen)[kChosenNameSize]) {
    const int count = find_files(chooser.pattern, &files[1], kMostNames);
    if (count == 0) {
        nothing_found_dialog(chooser);
        return ChooserEnd::kNotShown;
    }
    if (!may_replace_data_set()) {
        return ChooserEnd::kNotShown;
    }
    if (chooser.clears_sample_list) {
        clear_sample_list();
    }

    make_big_window();
    draw_divider();
    draw_key_hints(chooser.enter_word);
    draw_list(count);
    int selected = 1;
    draw_right_pane(chooser, selected);

    int key;
    while ((key = con_getkey()) != kKeyEscape) {
        if (key == 0) {
            key = static_cast<signed char>(con_getkey() - 100);
        }
        const int before = selected;
        if (key == kUp && selected > 1) {
            move_up(selected);
        } else if (key == kDown && selected < count) {
            move_down(selected);
        } else if (key == kKeyEnter) {
            copy_field(chosen, files[selected]);
            return ChooserEnd::kChosen;
        }
        if (selected != before && chooser.pane_follows_selection) {
            draw_right_pane(chooser, selected);
        }
    }
    restore_screen();
    return ChooserEnd::kEscaped;
}

void draw_banner(const char*) {
    con_window(1, 1, kScreenColumns, kScreenRows);
    con_text_color(kLightGray);
    for (int line = 0; line < 5; ++line) {
        write_at(kBannerColumn, kBannerRow + line, kBanner[line]);
    }
    list_pane_window();
}

void cannot_open_message(const char* name) {
    make_window();
    con_text_color(kYellow);
    write_at_f((32 - static_cast<int>(std::strlen(name))) / 2, 5, "Cannot open %s", name);
    con_text_color(kWhite);
    wrong();
    con_wait_ms(2000);
    restore_screen();
}
