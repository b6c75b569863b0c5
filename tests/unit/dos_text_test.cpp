// How VORN's files are read as DOS text: line ends, line pieces, section markers, and the
// text values taken from a line.
#include "core/dos_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using vorn::CtrlZ;
using vorn::FileError;
using vorn::TextReader;

// Joins the pieces next_piece hands out, each closed with a bar, so a test sees both where a piece
// was cut and whether its line feed came with it: "a\nb" gives "a\n|b|". Without a second
// argument, Ctrl-Z is read as ordinary text.
std::string pieces_of(const std::string& text, CtrlZ ctrl_z = CtrlZ::kIsText) {
    TextReader reader(text, ctrl_z, "a.vrf");
    std::string joined;
    std::string_view piece;
    while (reader.next_piece(piece)) {
        joined += std::string(piece) + "|";
    }
    return joined;
}

TEST(DosTextTest, CrLfReadsAsALineFeedAndCtrlZEndsOnlyTheDefaultsFile) {
    // The literal is split after \x1a because the a and f of "after" are hex digits and would be
    // taken into the escape.
    const std::string bytes =
        "one\r\ntwo\rthree\r\n\x1a"
        "after\r\n";
    // A CR with no LF behind it stays in the text and ends no line. Reading stops before the
    // Ctrl-Z, which leaves no piece of its own.
    EXPECT_EQ(pieces_of(bytes, CtrlZ::kEndsTheFile), "one\n|two\rthree\n|");
    EXPECT_EQ(pieces_of(bytes, CtrlZ::kIsText),
              "one\n|two\rthree\n|\x1a"
              "after\n|");
    EXPECT_EQ(vorn::to_dos_text("a\nb\n\n"), "a\r\nb\r\n\r\n");
}

TEST(DosTextTest, ALongLineIsReadInPiecesOfAtMost79Characters) {
    // 100 characters come as 79 and 21, and only the last part carries the line feed. The final
    // "end" is still delivered although no line feed closes it.
    EXPECT_EQ(pieces_of(std::string(100, 'x') + "\r\nend"),
              std::string(79, 'x') + "|" + std::string(21, 'x') + "\n|end|");
    EXPECT_EQ(pieces_of(std::string(78, 'y') + "\n"), std::string(78, 'y') + "\n|");
    // The line feed counts towards the 79: after 78 characters it still fits, after 79 it is left
    // over and becomes a piece by itself.
    EXPECT_EQ(pieces_of(std::string(79, 'z') + "\n"), std::string(79, 'z') + "|\n|");
    // A CR LF pair is one character of the piece.
    EXPECT_EQ(pieces_of(std::string(78, 'w') + "\r\nv"), std::string(78, 'w') + "\n|v|");
}

// Alternates empty and comment lines, starting with an empty one. All are short, so each takes up
// one line of the search limit.
std::string lines_before(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += i % 2 == 0 ? "\n" : "/a comment/\n";
    }
    return text;
}

// Looks for the marker; gives the piece after it, or "error: <line>: <what>".
std::string scan_for(const char* marker, const std::string& text) {
    TextReader reader(text, CtrlZ::kIsText, "scan.vrf");
    FileError error;
    if (!reader.read_lines(marker, error)) {
        EXPECT_EQ(error.file, "scan.vrf");
        return "error: " + std::to_string(error.line) + ": " + error.what;
    }
    std::string_view piece;
    // An empty result means the marker was found but nothing follows it.
    return reader.next_piece(piece) ? std::string(piece) : std::string();
}

TEST(DosTextTest, MarkerWithinEightLinesIsFoundAndTheReaderStandsAfterIt) {
    for (int before = 0; before <= 7; ++before) {
        EXPECT_EQ(scan_for("BEGINHERETARGET", lines_before(before) + "BEGINHERETARGET\npCAT3\n"),
                  "pCAT3\n")
            << "marker on line " << before + 1;
    }
}

TEST(DosTextTest, MarkerOnTheNinthLineIsNotFound) {
    EXPECT_EQ(scan_for("BEGINHERETARGET", lines_before(8) + "BEGINHERETARGET\npCAT3\n"),
              "error: 8: no BEGINHERETARGET within 8 lines");
}

TEST(DosTextTest, ALineLongerThan79CharactersCountsAsTwoLines) {
    const std::string long_line = std::string(100, 'x') + "\n";
    // The long line uses two of the eight reads: 5 + 2 = 7, so the marker is the eighth and is
    // still found.
    EXPECT_EQ(scan_for("BEGINHERE", lines_before(5) + long_line + "BEGINHERE\nv\n"), "v\n");
    EXPECT_EQ(scan_for("BEGINHERE", lines_before(6) + long_line + "BEGINHERE\nv\n"),
              "error: 7: no BEGINHERE within 8 lines");
}

TEST(DosTextTest, MarkersThatDoNotMatch) {
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"beginheretarget\nx\n", "error: 3: the file ends before BEGINHERETARGET"},   // lower case
        {"BEGINHERETARGE\nx\n", "error: 3: the file ends before BEGINHERETARGET"},    // too short
        {" BEGINHERETARGET\nx\n", "error: 3: the file ends before BEGINHERETARGET"},  // indented
        {"", "error: 1: the file ends before BEGINHERETARGET"},
        {"\n\n", "error: 3: the file ends before BEGINHERETARGET"},
        {"BEGINHERE\0TARGET\nx\n"s, "error: 3: the file ends before BEGINHERETARGET"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scan_for("BEGINHERETARGET", c.text), c.expected) << c.text;
    }
}

TEST(DosTextTest, KeywordMatchesLongerMarkersAndTrailingText) {
    // Only the beginning of the line is compared, so a short keyword also stops at a longer
    // marker. The rest of the marker line is dropped, and the next piece is the line below.
    EXPECT_EQ(scan_for("BEGINHERE", "BEGINHERECELLLINE\nHeLa\n"), "HeLa\n");
    EXPECT_EQ(scan_for("BEGINHERETARGET", "BEGINHERETARGET and more\nx\n"), "x\n");
}

TEST(DosTextTest, TheEndLineIsAnyLineBeginningWithENDHER) {
    // The six letters must stand at the very start, in capitals; what follows them, even a missing
    // line feed, makes no difference.
    const std::pair<std::string, bool> cases[] = {
        {"ENDHERE\n", true},  {"ENDHERXYZ\n", true}, {"ENDHER", true},     {"ENDHE\n", false},
        {"endhere\n", false}, {" ENDHERE\n", false}, {"ENDH\0ER"s, false}, {"", false},
    };
    for (const auto& [line, end] : cases) {
        EXPECT_EQ(vorn::is_end_line(line), end) << line;
    }
}

TEST(DosTextTest, ATextValueIsTheWholeLineWithoutTrailingBlanks) {
    struct Case {
        std::string line;
        std::size_t capacity;
        const char* expected;
    };
    // The cut to capacity comes before the trimming: "abcdefghi jklmn" is cut to ten characters,
    // "abcdefghi ", and then loses its blank. Tabs and left-over CRs at the end are trimmed as
    // well, leading blanks stay, and a NUL ends the value.
    const Case cases[] = {
        {"HeLa\n", 10, "HeLa"},
        {"HeLa S3\n", 10, "HeLa S3"},
        {"dex 100nM\n", 15, "dex 100nM"},
        {"  leading\n", 15, "  leading"},
        {"trailing  \t \n", 15, "trailing"},
        {"crlf left\r\r\n", 15, "crlf left"},
        {"\n", 15, ""},
        {"", 15, ""},
        {"no line feed", 15, "no line feed"},
        {"ABCDEFGHIJKLMNOP\n", 10, "ABCDEFGHIJ"},
        {"abcdefghi jklmn\n", 10, "abcdefghi"},  // the cut leaves no blank at the end
        {"tab\there\n", 15, "tab\there"},
        {"nul\0after\n"s, 15, "nul"},
        {"ctrl-z \x1a in it\n", 15, "ctrl-z \x1a in it"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vorn::copy_string(c.line, c.capacity), c.expected) << c.line;
    }
}

TEST(DosTextTest, ErrorsNameTheLineWhereTheReaderStood) {
    TextReader reader("a\nb\nBEGINHEREBLANK\n", CtrlZ::kIsText, "x.vrf");
    FileError error;
    std::string_view value;
    EXPECT_FALSE(reader.section_value("BEGINHEREBLANK", value, error));
    EXPECT_EQ(vorn::describe(error), "x.vrf:4: the file ends after BEGINHEREBLANK");
}

}  // namespace
