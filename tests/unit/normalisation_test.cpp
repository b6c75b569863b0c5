// Normalisation tables: read with the table reader, matched to the results files given, and
// every fault named at its line.
#include "core/normalisation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Parses text that the caller expects to be a good table, under the name bgal.csv that the fault
// messages carry. It checks with EXPECT because ASSERT needs a function returning void. When
// reading fails, the error is reported and an empty table comes back, so callers must assert the
// number of rows before they index them.
vorn::NormalisationTable read_ok(const std::string& text) {
    const vorn::Parsed<vorn::NormalisationTable> read =
        vorn::read_normalisation_table(text, "bgal.csv");
    EXPECT_TRUE(read.ok()) << vorn::describe(read.error);
    return read.ok() ? *read.value : vorn::NormalisationTable{};
}

TEST(NormalisationTable, ReadsAnyDelimiterAndDecimalMarkWithColumnsInAnyOrder) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Each text holds the same two rows, entry 1 with 0.5 and entry 2 with 1.25, so one set of
    // checks serves them all. A new case must keep these values.
    const std::vector<Case> cases = {
        {"commas", "entry,value\n1,0.5\n2,1.25\n"},
        {"semicolons and decimal commas, CR LF", "Entry;Value\r\n1;0,5\r\n2;1,25\r\n"},
        {"tabs, other columns, another order", "value\tnote\tENTRY\n0.5\tx\t1\n1.25\t\t2\n"},
        {"a delimiter at the end of the lines", "entry,value,\n1,0.5,\n2,1.25,,\n"},
        {"blanks, a byte-order mark, an empty line first",
         "\xEF\xBB\xBF\nentry   value\n  1   0.5\n  2   1.25\n"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure, including one reported inside read_ok, which does not know
        // which text it was given.
        SCOPED_TRACE(c.what);
        const vorn::NormalisationTable table = read_ok(c.text);
        EXPECT_FALSE(table.has_file_column);
        ASSERT_EQ(table.rows.size(), 2u);
        EXPECT_EQ(table.rows[0].entry, 1);
        // Exact comparison is sound here, since 0.5 and 1.25 have exact binary forms.
        EXPECT_EQ(table.rows[0].value, 0.5);
        EXPECT_EQ(table.rows[1].entry, 2);
        EXPECT_EQ(table.rows[1].value, 1.25);
    }
    // The quoted name contains a blank and a slash, and must come back whole and without its
    // quotes.
    const vorn::NormalisationTable with_files =
        read_ok("file,entry,value\nexp1.vrf,3,2\n\"runs/exp 2.vrf\",1,4\n");
    EXPECT_TRUE(with_files.has_file_column);
    ASSERT_EQ(with_files.rows.size(), 2u);
    EXPECT_EQ(with_files.rows[1].file, "runs/exp 2.vrf");
    EXPECT_EQ(with_files.rows[1].line, 3);
    // The text has three lines, and end_line is the one after them. A missing entry is reported at
    // that line, as the mismatch cases below show.
    EXPECT_EQ(with_files.end_line, 4);
}

TEST(NormalisationTable, EveryFaultNamesTheTablesLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"entry,amount\n1,2\n",
         "bgal.csv:1: the header has no column value (the columns are entry,value or "
         "file,entry,value)"},
        {"\nsample,value\n1,2\n",
         "bgal.csv:2: the header has no column entry (the columns are "
         "entry,value or file,entry,value)"},
        {"entry,value\n1,2\n2,\n", "bgal.csv:3: entry 2 has no value"},
        {"entry,value\n1,2\n2\n", "bgal.csv:3: entry 2 has no value"},
        {"entry,value\n1,0\n", "bgal.csv:2: the value \"0\" is not a number above 0"},
        {"entry,value\n1,-3\n", "bgal.csv:2: the value \"-3\" is not a number above 0"},
        {"entry,value\n1,n/a\n", "bgal.csv:2: the value \"n/a\" is not a number above 0"},
        {"entry,value\n1,inf\n", "bgal.csv:2: the value \"inf\" is not a number above 0"},
        {"entry,value\n1,1e999\n", "bgal.csv:2: the value \"1e999\" is not a number above 0"},
        {"entry,value\nctrl,2\n", "bgal.csv:2: \"ctrl\" is no entry number (1 to 100)"},
        {"entry,value\n0,2\n", "bgal.csv:2: \"0\" is no entry number (1 to 100)"},
        {"entry,value\n101,2\n", "bgal.csv:2: \"101\" is no entry number (1 to 100)"},
        {"entry,value\n1.5,2\n", "bgal.csv:2: \"1.5\" is no entry number (1 to 100)"},
        {"entry,value\n\x1b[2J,2\n", "bgal.csv:2: \"?[2J\" is no entry number (1 to 100)"},
        {"file,entry,value\n,1,2\n", "bgal.csv:2: no file is named"},
    };
    for (const Case& c : cases) {
        const vorn::Parsed<vorn::NormalisationTable> read =
            vorn::read_normalisation_table(c.text, "bgal.csv");
        ASSERT_FALSE(read.ok()) << c.text;
        EXPECT_EQ(vorn::describe(read.error), c.error) << c.text;
    }
    // An empty text has no header and must be refused; the wording is left open.
    EXPECT_FALSE(vorn::read_normalisation_table("", "bgal.csv").ok());
}

// A spreadsheet of a decimal-comma locale writes 0,82; split at commas, the row has a field
// more than the header and its value would read as 0 (refused as "not above 0") or, in
// file,entry,value, the entry as the file. The refusal says what happened; an empty field
// after the last column (a spreadsheet's trailing delimiter) is no fault.
TEST(NormalisationTable, MoreFieldsThanTheHeaderIsADecimalCommaBetweenCommas) {
    const std::string advice =
        " (a decimal comma in a table split at commas? Put semicolons or tabs between the "
        "columns, or the values in quotes)";
    // Split at commas, 1,0,82 becomes the fields 1, 0 and 82 under the two columns entry and
    // value.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"entry,value\n1,0,82\n", "bgal.csv:2: 3 fields under a header of 2" + advice},
        {"entry,value\n1,2\n2,1,5\n", "bgal.csv:3: 3 fields under a header of 2" + advice},
        {"file,entry,value\nexp1.vrf,1,0,82\n",
         "bgal.csv:2: 4 fields under a header of 3" + advice},
    };
    for (const auto& [text, error] : refused) {
        const vorn::Parsed<vorn::NormalisationTable> read =
            vorn::read_normalisation_table(text, "bgal.csv");
        ASSERT_FALSE(read.ok()) << text;
        EXPECT_EQ(vorn::describe(read.error), error) << text;
    }
    // These must still be read: the delimiter after the last column adds only an empty field, and
    // quotes keep the comma of 0,82 inside one field.
    for (const std::string text :
         {"entry,value\n1,0.82,\n", "entry;value\n1;\"0,82\";\n", "entry,value\n1,\"0,82\"\n"}) {
        const vorn::NormalisationTable table = read_ok(text);
        ASSERT_EQ(table.rows.size(), 1u) << text;
        // 0.82 has no exact binary form, so equality requires the reader to round it to the same
        // double as the compiler does, with either decimal mark.
        EXPECT_EQ(table.rows[0].value, 0.82) << text;
    }
}

TEST(NormalisationTable, MatchesFilesAsGivenOrByBaseName) {
    const vorn::NormalisationTable table = read_ok(
        "file;entry;value\n"
        "exp1.vrf;1;2\n"
        "exp1.vrf;2;4\n"
        "runs/exp2.vrf;1;0,5\n"
        "exp2.vrf;2;8\n");
    // exp2.vrf's second row names it by its base name; runs/exp2.vrf as given.
    const vorn::Parsed<std::vector<vorn::SampleNormalisers>> matched =
        vorn::match_normalisers(table, {{"exp1.vrf", 2}, {"runs/exp2.vrf", 2}});
    ASSERT_TRUE(matched.ok()) << vorn::describe(matched.error);
    // The outer order is that of the files given, and inside each the value of entry n stands at
    // index n - 1.
    EXPECT_EQ(*matched.value, (std::vector<vorn::SampleNormalisers>{{2, 4}, {0.5, 8}}));
}

TEST(NormalisationTable, AValueTooNearZeroForTheCountsIsRefusedAtItsLine) {
    // 1e-310 is below the normal range of a double but still above 0, so reading accepts it and
    // only matching can refuse it.
    const vorn::NormalisationTable table = read_ok("entry,value\n1,2\n2,1e-310\n");
    // The third argument gives the net counts by file and entry. Zero counts divided by 1e-310
    // stay 0, so the same table passes.
    EXPECT_TRUE(vorn::match_normalisers(table, {{"a.vrf", 2}}, {{100, 0}}).ok());
    // 250 / 1e-310 is 2.5e312, beyond the largest double of about 1.8e308, so the quotient would
    // be infinite.
    const auto matched = vorn::match_normalisers(table, {{"a.vrf", 2}}, {{100, 250}});
    ASSERT_FALSE(matched.ok());
    EXPECT_EQ(vorn::describe(matched.error),
              "bgal.csv:3: entry 2 of a.vrf: the value is too near 0 to divide its net counts");
}

TEST(NormalisationTable, EveryMismatchWithTheFilesNamesTheTablesLine) {
    struct Case {
        std::string text;
        std::vector<vorn::NormalisedFile> files;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"entry,value\n1,2\n",
         {{"a.vrf", 1}, {"b.vrf", 1}},
         "bgal.csv:1: the table has no file column, and 2 results files are given "
         "(file,entry,value)"},
        {"entry,value\n1,2\n3,1\n",
         {{"a.vrf", 2}},
         "bgal.csv:3: a.vrf has no entry 3 (its list "
         "has 2)"},
        {"entry,value\n1,2\n2,1\n1,3\n",
         {{"a.vrf", 2}},
         "bgal.csv:4: entry 1 of a.vrf has a value on line 2 already"},
        {"entry,value\n1,2\n", {{"a.vrf", 2}}, "bgal.csv:3: entry 2 of a.vrf has no value"},
        {"entry,value\n1,2\n\n2,2\n", {{"a.vrf", 2}}, "bgal.csv:3: entry 2 of a.vrf has no value"},
        {"file,entry,value\na.vrf,1,2\nc.vrf,1,2\n",
         {{"a.vrf", 1}, {"b.vrf", 1}},
         "bgal.csv:3: \"c.vrf\" is not one of the results files given"},
        {"file,entry,value\na.vrf,1,2\n",
         {{"a.vrf", 1}, {"b.vrf", 1}},
         "bgal.csv:3: entry 1 of b.vrf has no value"},
        {"file,entry,value\nx.vrf,1,2\n",
         {{"one/x.vrf", 1}, {"two/x.vrf", 1}},
         "bgal.csv:2: \"x.vrf\" names two results files: one/x.vrf and two/x.vrf"},
    };
    for (const Case& c : cases) {
        // The text goes through read_ok, so a table that fails to read is reported there and not
        // mistaken for a mismatch.
        const vorn::Parsed<std::vector<vorn::SampleNormalisers>> matched =
            vorn::match_normalisers(read_ok(c.text), c.files);
        ASSERT_FALSE(matched.ok()) << c.text;
        EXPECT_EQ(vorn::describe(matched.error), c.error) << c.text;
    }
}

}  // namespace
