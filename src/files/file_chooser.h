// The file chooser: a scrolling list of the matching files of the current directory, in the
// big window's left pane, with a right pane of its user's own.
#pragma once

// The name picked: 12 characters at most, with room to spare.
constexpr int kChosenNameSize = 15;

// What sets the results chooser apart from the protocol chooser.
struct FileChooser {
    const char* pattern;        // "*.VRF"
    const char* nothing_found;  // the dialog's text when no file matches
    int nothing_found_column;   // its dialog column on row 4
    const char* enter_word;     // after "ENTER" on row 1: "to open"
    // Draws the right pane. It is called with the list pane as the text window, in yellow
    // on the background colour, and returns with the list pane as the text window again;
    // the chooser puts the colours and the cursor back.
    void (*right_pane)(const char* selected_name);
    // True: the right pane shows the selected file and is drawn again after every move.
    bool pane_follows_selection;
    // True: the old sample list is cleared once the guard has let the chooser go on, before
    // the chooser is drawn (the protocol preview fills the data set as it goes).
    bool clears_sample_list;
};

enum class ChooserEnd {
    kNotShown,  // no file matched, or the unsaved-results guard was cancelled
    kEscaped,   // ESC in the list: the standard screen state is back, nothing chosen
    kChosen,    // ENTER: the name is in `chosen`; the chooser is still on the screen
};

// Lists the matching files, shows the nothing-found dialog when there are none, asks the
// unsaved-results guard when an unsaved data set would be replaced, and lets the user
// pick a file with Up, Down and ENTER.
ChooserEnd choose_file(const FileChooser& chooser, char (&chosen)[kChosenNameSize]);

// The block-letter banner of the results chooser's right pane.
void draw_banner(const char* selected_name);

// "Cannot open <name>" in the dialog box, with the error tune, for two seconds. Returns in
// the standard screen state.
void cannot_open_message(const char* name);
