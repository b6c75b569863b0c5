// A terminal too small for the screen: its notice in whole words, and the request to grow.
#include "platform/terminal_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Covers the three steps for a terminal below 80 x 25: too_small_notice words the message from the
// present size, wrap_in_words breaks it to the width at hand, and window_size_request turns the
// terminal's answers into a resize sequence, or an empty string when there is nothing to ask.
TEST(TerminalNotice, SaysWhatIsNeededAndWhatThereIs) {
    EXPECT_EQ(too_small_notice(80, 24),
              "VORN needs a terminal of 80 x 25; this one is 80 x 24. Enlarge the window, or "
              "press ESC to leave.");
}

struct WrapCase {
    std::string text;
    int width;
    Lines lines;
};

// Lines are filled as far as whole words go: "press ESC" has nine characters, so it fits in 9 and
// splits in 8. A run of blanks shrinks to one, and a word is cut only when it is longer than a
// line. Width 0 gives no lines.
TEST(TerminalNotice, IsBrokenBetweenWords) {
    const WrapCase cases[] = {
        {too_small_notice(80, 24),
         80,
         {"VORN needs a terminal of 80 x 25; this one is 80 x 24. Enlarge the window, or",
          "press ESC to leave."}},
        {too_small_notice(40, 10),
         40,
         {"VORN needs a terminal of 80 x 25; this", "one is 40 x 10. Enlarge the window, or",
          "press ESC to leave."}},
        {"press ESC", 9, {"press ESC"}},
        {"press ESC", 8, {"press", "ESC"}},
        {"a  b", 80, {"a b"}},
        {"Enlarge", 3, {"Enl", "arg", "e"}},  // a word longer than a line
        {"ab Enlarge", 3, {"ab", "Enl", "arg", "e"}},
        {"", 80, {}},
        {"text", 0, {}},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(wrap_in_words(c.text, c.width), c.lines) << c.text << " in " << c.width;
    }
}

struct RequestCase {
    const char* what;
    // Answers without their leading escape and bracket. A size report "8;24;80t" names rows before
    // columns, the reverse of the two fields below.
    Lines answers;
    int columns, rows;
    std::string request;
};

// Only the dimension that falls short is raised: 50 rows by 70 columns asks for 50 by 80.
TEST(TerminalNotice, AWindowThatReportsItsSizeIsAskedToGrow) {
    const RequestCase cases[] = {
        {"too few rows", {"8;24;80t", "?62;22c"}, 80, 24, "\x1b[8;25;80t"},
        {"too few columns, keeping its rows", {"8;50;70t", "?62c"}, 70, 50, "\x1b[8;50;80t"},
        {"both", {"8;20;60t", "?62c"}, 60, 20, "\x1b[8;25;80t"},
        {"no size report: the question unknown", {"?62;22c"}, 80, 24, ""},
        {"no answer at all", {}, 80, 24, ""},
        {"big enough", {"8;25;80t", "?62c"}, 80, 25, ""},
    };
    for (const RequestCase& c : cases) {
        EXPECT_EQ(window_size_request(c.answers, c.columns, c.rows), c.request) << c.what;
    }
}

}  // namespace
