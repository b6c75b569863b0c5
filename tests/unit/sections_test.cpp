// The section scanning shared by the readers of the defaults, protocol and results files.
#include <cstring>
#include <string>

#include "files/results_files.h"
#include "platform/files.h"
#include "platform/program_exit.h"
#include "support/harness.h"

namespace {

using SectionsTest = VornTest;

// Opens a file of the given lines (CR LF line ends) and looks for the marker in it.
struct Scan {
    // Filled in only when the search ends in a fatal error; otherwise it keeps its defaults, with
    // exited false.
    RunResult result;
    std::string next_line;  // the line after the marker, when it was found
};

// Runs read_lines on a real file and reports either the line after the marker or the fatal exit.
// It catches ProgramExit itself, so both outcomes come back to the test as a value.
Scan scan_for(const char* marker, const std::string& text) {
    write_file("scan.vrf", crlf(text));
    Scan scan;
    TextFile* file = file_open_read("scan.vrf");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_NE(file, nullptr);
    try {
        // Passing the address lets the error path close the file and set the caller's pointer to
        // null, which the catch block checks.
        read_lines(marker, "scan.vrf", &file);
        char line[kLineSize];
        // When the marker is the last line there is nothing more to read, and next_line stays
        // empty. The CR LF in the file arrives here as a single '\n'.
        if (file_gets(line, kLineSize, file) != nullptr) {
            scan.next_line = line;
        }
        file_close(file);
    } catch (const ProgramExit& exit) {
        scan.result.exited = true;
        scan.result.status = exit.status;
        scan.result.message = exit.message;
        EXPECT_EQ(file, nullptr) << "the fatal error closes the file";
    }
    return scan;
}

// Builds filler that can't match a marker, alternating empty and comment lines: a count of 3 gives
// an empty line, a comment and another empty line.
std::string lines_before(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += i % 2 == 0 ? "\n" : "/a comment/\n";
    }
    return text;
}

TEST_F(SectionsTest, MarkerWithinEightLinesIsFoundAndTheStreamStandsAfterIt) {
    for (int before = 0; before <= 7; ++before) {
        const Scan scan =
            scan_for("BEGINHERETARGET", lines_before(before) + "BEGINHERETARGET\npCAT3\n");
        EXPECT_FALSE(scan.result.exited) << "marker on line " << before + 1;
        EXPECT_EQ(scan.next_line, "pCAT3\n") << "marker on line " << before + 1;
    }
}

TEST_F(SectionsTest, MarkerOnTheNinthLineIsAFatalReadError) {
    // Eight lines of filler put the marker one line past the limit, although the file does contain
    // it.
    const Scan scan = scan_for("BEGINHERETARGET", lines_before(8) + "BEGINHERETARGET\npCAT3\n");
    EXPECT_TRUE(scan.result.exited);
    EXPECT_EQ(scan.result.status, 1);
    EXPECT_EQ(scan.result.message, "Error has occured while attempting to read scan.vrf");
    EXPECT_EQ(screen_text(12, 10, 51), "Error has occured while attempting to read scan.vrf");
    EXPECT_EQ(screen_text(31, 15, 15), "Exiting program");
}

TEST_F(SectionsTest, LineLongerThan79CharactersCountsAsTwoLines) {
    // The 100 characters are read as 79 and then the remaining 21 with the line end. After five
    // other lines the marker is therefore the eighth read and is found; after six it is the ninth
    // and fatal.
    const std::string long_line = std::string(100, 'x') + "\n";
    EXPECT_FALSE(scan_for("BEGINHERE", lines_before(5) + long_line + "BEGINHERE\n").result.exited);
    EXPECT_TRUE(scan_for("BEGINHERE", lines_before(6) + long_line + "BEGINHERE\n").result.exited);
}

TEST_F(SectionsTest, MarkersThatDoNotMatch) {
    struct Case {
        const char* marker;
        const char* text;
    };
    // Each text is shorter than eight lines, so here it is the end of the file that causes the
    // error, not the line limit.
    const Case cases[] = {
        {"BEGINHERETARGET", "beginheretarget\nx\n"},   // lower case
        {"BEGINHERETARGET", "BEGINHERETARGE\nx\n"},    // one letter short
        {"BEGINHERETARGET", " BEGINHERETARGET\nx\n"},  // not at the line's start
        {"BEGINHERETARGET", ""},                       // an empty file
        {"BEGINHERETARGET", "\n\n"},                   // the file ends first
    };
    for (const Case& c : cases) {
        const Scan scan = scan_for(c.marker, c.text);
        EXPECT_TRUE(scan.result.exited) << c.text;
        EXPECT_EQ(scan.result.status, 1) << c.text;
    }
}

TEST_F(SectionsTest, KeywordMatchesLongerMarkersAndTrailingText) {
    // Only as many characters as the marker has are compared. A search for "BEGINHERE" therefore
    // stops at the first line that starts with it, whatever section that line opens.
    EXPECT_EQ(scan_for("BEGINHERE", "BEGINHERECELLLINE\nHeLa\n").next_line, "HeLa\n");
    EXPECT_EQ(scan_for("BEGINHERETARGET", "BEGINHERETARGET and more\nx\n").next_line, "x\n");
}

TEST_F(SectionsTest, CompareStringOverTheLeadingCharacters) {
    struct Case {
        const char* a;
        const char* b;
        int how_many;
        int expected;
    };
    // The result is 0 for equal and 1 for different. With six characters "ENDHERE" counts as
    // "ENDHER", so "ENDHERXYZ" matches, while "ENDHE\n" differs at its sixth character. A length
    // of 0 compares nothing and gives 0.
    const Case cases[] = {
        {"ENDHERE\n", "ENDHERE", 6, 0},
        {"ENDHERXYZ\n", "ENDHERE", 6, 0},
        {"ENDHER", "ENDHERE", 6, 0},
        {"ENDHE\n", "ENDHERE", 6, 1},
        {"ENDHE", "ENDHERE", 6, 1},
        {"endhere\n", "ENDHERE", 6, 1},
        {"BEGINHERE\n", "BEGINHERE", 9, 0},
        {"BEGINHER\n", "BEGINHERE", 9, 1},
        {"abc", "xyz", 0, 0},
        {"", "", 6, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compare_string(c.a, c.b, c.how_many), c.expected) << c.a << " / " << c.b;
    }
}

TEST_F(SectionsTest, CopyStringTakesTheFirstWord) {
    struct Case {
        const char* line;
        const char* expected;
    };
    // A space or line feed ends the word but a tab does not. A leading space therefore gives an
    // empty field.
    const Case cases[] = {
        {"HeLa\n", "HeLa"}, {"\n", ""}, {"two words", "two"},         {"clone 5\n", "clone"},
        {" leading\n", ""}, {"", ""},   {"tab\there\n", "tab\there"},
    };
    for (const Case& c : cases) {
        // The old content shows that an empty word still overwrites the field.
        char field[16] = "old value";
        copy_string(field, c.line);
        EXPECT_STREQ(field, c.expected) << c.line;
    }
}

TEST_F(SectionsTest, CopyStringOfALineWithoutLineFeedCopiesToItsEnd) {
    // Left uninitialised, so the terminator must come from copy_string.
    char field[16];
    copy_string(field, "ctrl");
    EXPECT_STREQ(field, "ctrl");
}

TEST_F(SectionsTest, CopyStringCutsAWordLongerThanTheField) {
    // Char arrays need no padding, so after begins right behind the eleven bytes of cell_line. A
    // copy that ran past ten characters and the terminator would damage "ok!".
    struct Fields {
        char cell_line[11];
        char after[4];
    } fields;
    std::strcpy(fields.after, "ok!");
    copy_string(fields.cell_line, "ABCDEFGHIJKLMNOP\n");
    EXPECT_STREQ(fields.cell_line, "ABCDEFGHIJ");
    EXPECT_STREQ(fields.after, "ok!");
}

}  // namespace
