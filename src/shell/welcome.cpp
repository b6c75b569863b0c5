// The welcome screen: WELCOME TO VORN in block letters while the settings load.
#include <cstring>

#include "platform/console.h"
#include "shell/shell.h"

namespace {

constexpr int kLetterWidth = 9;
constexpr int kLetterHeight = 5;
// Letter i of a word starts 11 * i columns after the first. WELCOME from column 3 has its last
// letter at 3 + 66 = 69, ending at column 77.
constexpr int kLetterPitch = 11;  // 9 columns and 2 blank ones

struct BlockLetter {
    char letter;
    const char* rows[kLetterHeight];
};

// Holds just the letters of the three words on the screen. A new word needs each of its letters
// added here, because block_word uses the result of find_letter directly. Each row must be 9
// characters long, as block_word reads that many.
constexpr BlockLetter kLetters[] = {
    {'W', {"@       @", "@       @", "@   @   @", "@  @ @  @", " @@   @@ "}},
    {'E', {"@@@@@@@@@", "@        ", "@@@@@@@  ", "@        ", "@@@@@@@@@"}},
    {'L', {"@        ", "@        ", "@        ", "@        ", "@@@@@@@@@"}},
    {'C', {" @@@@@@@@", "@        ", "@        ", "@        ", " @@@@@@@@"}},
    {'O', {" @@@@@@@ ", "@       @", "@       @", "@       @", " @@@@@@@ "}},
    {'M', {"@@     @@", "@ @   @ @", "@  @ @  @", "@   @   @", "@       @"}},
    {'T', {"@@@@@@@@@", "    @    ", "    @    ", "    @    ", "    @    "}},
    {'V', {"@       @", " @     @ ", "  @   @  ", "   @ @   ", "    @    "}},
    {'R', {"@@@@@@@@ ", "@       @", "@@@@@@@@ ", "@     @  ", "@       @"}},
    {'N', {"@@      @", "@ @     @", "@   @   @", "@     @ @", "@      @@"}},
};

// The match is exact, so lower-case letters are not found and give null.
const BlockLetter* find_letter(char letter) {
    for (const BlockLetter& block : kLetters) {
        if (block.letter == letter) {
            return &block;
        }
    }
    return nullptr;
}

// Draws a word with its first letter at (column, row); only the '@' cells are written.
void block_word(const char* word, int column, int row) {
    for (int i = 0; word[i] != '\0'; ++i) {
        const BlockLetter* block = find_letter(word[i]);
        for (int y = 0; y < kLetterHeight; ++y) {
            for (int x = 0; x < kLetterWidth; ++x) {
                if (block->rows[y][x] == '@') {
                    // The cursor is placed for each cell, since the blank cells are skipped and do
                    // not move it.
                    con_goto(column + i * kLetterPitch + x, row + y);
                    con_putc('@');
                }
            }
        }
    }
}

}  // namespace

void welcome_msg() {
    con_background(kBlue);
    con_text_color(kYellow);
    // The cursor stays hidden from here on, except while read_field takes input, until the exit
    // sequence shows it.
    con_cursor(CursorShape::kHidden);
    con_clear();
    block_word("WELCOME", 3, 3);
    block_word("TO", 32, 9);
    block_word("VORN", 21, 15);
    write_at(37, 22, "VERSION 2.0");
    write_at(24, 24, "Please wait while program is loading:");
    // A fixed time for the screen to be seen: vorn_main calls set_defaults only after this
    // returns.
    con_wait_ms(2000);
}
