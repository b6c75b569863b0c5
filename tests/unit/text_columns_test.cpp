// The layout of the batch commands' text tables: cells under their headings, counted in
// characters, wide values never cut, heading lines broken between their pieces.
#include "core/text_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorn::CellAlignment;

const std::vector<vorn::TableColumn> kColumns = {
    {6, CellAlignment::kLeft}, {5, CellAlignment::kRight}, {4, CellAlignment::kRight}};

TEST(TableLine, CellsStandInTheirColumnsCountedInCharacters) {
    EXPECT_EQ(vorn::table_line(kColumns, {"Group", "Mean", "SD"}), "Group   Mean   SD");
    EXPECT_EQ(vorn::table_line(kColumns, {"ctrl", "1.50", "-"}), "ctrl    1.50    -");
    // "Käse" is five bytes and four characters: its row lines up with the others.
    EXPECT_EQ(vorn::table_line(kColumns, {"K\u00E4se", "1.50", "-"}), "K\u00E4se    1.50    -");
    // No blanks at the end of a line whose last cell is short or left-aligned.
    EXPECT_EQ(vorn::table_line(kColumns, {"ab"}), "ab");
}

TEST(TableLine, AWideCellIsNeverCutAndMovesTheRestOnlyAsFarAsItMust) {
    struct Case {
        std::vector<std::string> texts;
        const char* line;
    };
    const std::vector<Case> cases = {
        // A name longer than its column: one blank, then the next cells.
        {{"a-long-name", "1.50", "2.00"}, "a-long-name 1.50 2.00"},
        // A shorter cell after it ends where its column ends again.
        {{"a-long-n", "1", "2.00"}, "a-long-n   1 2.00"},
        // A number wider than its column pushes the next, or uses the next one's slack.
        {{"x", "123456.78", "2.00"}, "x      123456.78 2.00"},
        {{"x", "1234567", "2"}, "x      1234567  2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vorn::table_line(kColumns, c.texts), c.line);
    }
}

TEST(HeadingLines, BrokenBetweenPiecesAndIndented) {
    const std::vector<vorn::HeadingPiece> pieces = {{"EXP1.VRF", ", "},
                                                    {"EXP2.VRF", ": "},
                                                    {"toluene 500 \u00B5l added", ", "},
                                                    {"not normalised", ""}};
    EXPECT_EQ(vorn::heading_lines(pieces, 79),
              "EXP1.VRF, EXP2.VRF: toluene 500 \u00B5l added, not normalised\n");
    // 20 columns: the separator's blank is left off where a line ends; µ is one character.
    EXPECT_EQ(vorn::heading_lines(pieces, 20),
              "EXP1.VRF, EXP2.VRF:\n  toluene 500 \u00B5l\n  added,\n  not normalised\n");
    EXPECT_EQ(vorn::heading_lines(pieces, 23),
              "EXP1.VRF, EXP2.VRF:\n  toluene 500 \u00B5l added,\n  not normalised\n");
}

TEST(HeadingLines, AWordLongerThanALineStandsWhole) {
    EXPECT_EQ(vorn::heading_lines({{"a", ", "}, {"/a/very/long/path.vrf", ": "}, {"b c", ""}}, 10),
              "a,\n  /a/very/long/path.vrf:\n  b c\n");
    EXPECT_EQ(vorn::heading_lines({}, 10), "\n");
}

}  // namespace
