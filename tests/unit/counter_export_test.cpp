// Reading a counter's export: where the table is, how its fields and numbers are written,
// which names the samples get, and every way a table is refused (always naming the line).
#include "core/counter_export.h"

#include <gtest/gtest.h>

#include <string>

#include "core/cp437.h"
#include "core/decimal.h"
#include "core/results_format.h"

namespace {

using vorn::ExportDecimal;
using vorn::ExportDelimiter;
using vorn::ExportOptions;

// Gives the reader the two things it needs besides the table, so a refusal in a test using these
// options comes from the table or from an option the test adds. The blank is a plain number, 40,
// hence no row has to be named as the blank. The basal level is text because it can be a sample's
// number, as here, or its name.
ExportOptions with_blank_and_basal() {
    ExportOptions options;
    options.blank_cpm = 40.0;
    options.basal = "1";
    return options;
}

// Runs the reader on text held in memory. The name export.csv is fixed here, which is why the
// expected messages begin with it; a change to it breaks their exact comparisons. Without options
// the call gets a fresh set holding the blank 40 and basal "1".
vorn::Parsed<vorn::CounterExport> parse(const std::string& text,
                                        const ExportOptions& options = with_blank_and_basal()) {
    return vorn::read_counter_export(text, "export.csv", options);
}

// Flattens the samples, in their stored order, to "name=count " pairs, so one string comparison
// checks order, names and numbers together. A blank follows the last pair too, and expected
// strings must end in it. Names are code page 437 bytes: ü is expected as \x81, whatever encoding
// the export had. Counts take their shortest form, so 83.970 is expected as 83.97.
std::string names_and_counts(const vorn::Assay& assay) {
    std::string text;
    for (const vorn::Sample& sample : assay.samples) {
        text += sample.name + "=" + vorn::shortest_decimal(sample.initial_cpm) + " ";
    }
    return text;
}

// One accepted table and what must come of it. The later tests for headers, separators, printouts,
// blocks and broken rows share this type, and its fields are filled by position, so their order
// matters.
struct TableCase {
    // Streamed into the failure messages, since a failing assertion in a loop would otherwise not
    // tell which table it was.
    const char* what;
    std::string text;
    std::string samples;  // names_and_counts of the result
};

// The tables are read with automatic detection of delimiter, layout and decimal mark. Some inputs
// are built so that a wrong choice shows in the number: under CPM1,CPMB,CPM,Name the row 1,2,3,x
// must give 3 from the third column, and 1.234,5 must give 1234.5, not 1.234. With P#,S#,CPMA both
// rows have P# 7, so names taken from that column would be equal.
TEST(CounterExport, TablesAsCountersWriteThem) {
    const TableCase cases[] = {
        {"comma sheet", "Sample,CPM\na,10\nb,20.5\n", "a=10 b=20.5 "},
        {"semicolons and decimal commas", "Name;CPM\na;10,5\nb;9,99\n", "a=10.5 b=9.99 "},
        {"tabs: 9,99 is 9.99, never 999", "SAMPLE\tCPM\na\t9,99\n", "a=9.99 "},
        {"runs of blanks", "  POS    CPMA   CPMB\n  A01  123.5   7\n  A02   77   8\n",
         "A01=123.5 A02=77 "},
        {"preamble skipped", "Run 7\nUser: x, y\n\nS#,CPMA\n1,5\n", "1=5 "},
        {"CR LF line ends", "Sample,CPM\r\na,1\r\nb,2\r\n", "a=1 b=2 "},
        {"CR line ends", "Sample,CPM\ra,1\rb,2\r", "a=1 b=2 "},
        {"mixed line ends", "Sample,CPM\r\na,1\rb,2\nc,3", "a=1 b=2 c=3 "},
        {"byte-order mark", "\xEF\xBB\xBFSample,CPM\na,1\n", "a=1 "},
        {"header names in any case and with blanks", " sample , cpm \na,1\n", "a=1 "},
        {"CPMA before CPMB, CPM before CPM1", "CPM1,CPMB,CPM,Name\n1,2,3,x\n", "x=3 "},
        {"quoted fields", "Sample,CPM\n\"a,b\",\"7\"\n\"say \"\"hi\"\"\",8\n",
         "a,b=7 say \"hi\"=8 "},
        {"a line break inside quotes is a blank", "Sample,CPM\n\"two\nlines\",7\n", "two lines=7 "},
        {"the table ends at an empty line", "Sample,CPM\na,1\n\nb,2\n", "a=1 "},
        {"or at a line with fewer fields", "Sample,CPM,X\na,1,x\nPLATES:\nb,2,x\n", "a=1 "},
        {"more fields than the header are fine", "Sample,CPM\na,1,extra\n", "a=1 "},
        {"rows without counts are skipped", "Sample;CPM\na;-\nb;;\nc;3\n", "c=3 "},
        {"exponents", "Sample,CPM\na,1.5E+02\n", "a=150 "},
        {"position names without a name column", "VIAL,CPM\n12,1\n13,2\n", "12=1 13=2 "},
        {"P# only when nothing else names a row", "P#,S#,CPMA\n7,1,5\n7,2,6\n", "1=5 2=6 "},
        {"numbered names without either", "CPM\n1\n2\n", "S1=1 S2=2 "},
        {"Latin-1 text", "Sample;CPM\nM\xFCller;5\n", "M\x81ller=5 "},
        {"UTF-8 text in code page 437", "Sample,CPM\nR\xC3\xB6\xC3\x9Fler,5\n", "R\x94\xE1ler=5 "},
        {"thousands separators with a decimal comma", "Sample\tCPM\na\t1.234,5\nb\t2\n",
         "a=1234.5 b=2 "},
        {"limits kept", "Sample,CPM\nlow,0.000001\nhigh,220000\n", "low=0.000001 high=220000 "},
    };
    for (const TableCase& c : cases) {
        const auto parsed = parse(c.text);
        // ASSERT leaves the test function, so the first refused table ends the loop; that is
        // needed because the next line dereferences parsed.value. The EXPECT there lets the
        // remaining tables run after a wrong result.
        ASSERT_TRUE(parsed.ok()) << c.what << ": " << vorn::describe(parsed.error);
        EXPECT_EQ(names_and_counts(parsed.value->assay), c.samples) << c.what;
    }
}

// One table that must be refused, with the whole message: file, line and wording. The comparison
// is for equality, so changing a message in the reader means changing it here as well.
struct RefusedCase {
    const char* what;
    std::string text;
    std::string error;  // describe() of the error
};

TEST(CounterExport, RefusedTablesNameTheLine) {
    std::string hundred_and_one = "Sample,CPM\n";
    for (int i = 1; i <= 101; ++i) {
        hundred_and_one += "s" + std::to_string(i) + ",5\n";
    }
    const RefusedCase cases[] = {
        {"no header", "a,1\nb,2\n",
         "export.csv:1: no counts column: the most table-like line has \"a\", \"1\"; VORN looks "
         "for CPM (or Counts/min, Counts per minute), CPMA, CCPM1 or CPM1 (any case, units in "
         "brackets left out); --cpm-column NAME picks one"},
        {"no rows", "Sample,CPM\n\n", "export.csv:2: the table has no rows with counts"},
        // At the end of the file, the file's last line, not the empty one after its line end.
        {"no rows at the end", "Sample,CPM\n", "export.csv:1: the table has no rows with counts"},
        {"no rows with counts at the end", "Sample,CPM\r\na,-\r\n",
         "export.csv:2: the table has no rows with counts"},
        {"counts 0", "Sample,CPM\na,1\nb,0\n",
         "export.csv:3: the counts 0 are not above 0 and at most 220000"},
        {"negative counts", "Sample,CPM\na,-5\n",
         "export.csv:2: the counts -5 are not above 0 and at most 220000"},
        {"counts above 220000", "Sample,CPM\na,220000.5\n",
         "export.csv:2: the counts 220000.5 are not above 0 and at most 220000"},
        {"counts a results file would hold as 0", "Sample,CPM\na,0.0000001\n",
         "export.csv:2: the counts 0.0000001 are below the smallest count a results file holds "
         "(0.000001)"},
        {"not a number", "Sample,CPM\na,12a\n",
         "export.csv:2: the counts \"12a\" are not a number"},
        {"thousands separator out of place", "Sample\tCPM\na\t1.23,5\n",
         "export.csv:2: the counts \"1.23,5\" are not a number"},
        {"line after a quoted line break", "Sample,CPM\n\"a\nb\",1\nc,x\n",
         "export.csv:4: the counts \"x\" are not a number"},
        {"open quote", "Sample,CPM\n\"a,1\n", "export.csv:2: a quoted field is not closed"},
        {"101 samples", hundred_and_one, "export.csv:102: more than 100 samples"},
        {"a name that ends a list", "Sample,CPM\nENDHERE,5\n",
         "export.csv:2: a name beginning with ENDHER would end the sample list"},
    };
    for (const RefusedCase& c : cases) {
        const auto parsed = parse(c.text);
        // A table that is read after all would have no error to describe, so the test stops here
        // instead of comparing the message.
        ASSERT_FALSE(parsed.ok()) << c.what;
        EXPECT_EQ(vorn::describe(parsed.error), c.error) << c.what;
    }
    // Cuts the text from "s101" to its end, leaving the header and the rows s1 to s100. This
    // checks the limit from its other side: exactly 100 samples are accepted. The table of cases
    // holds its own copy of the string, made before the cut.
    hundred_and_one.erase(hundred_and_one.rfind("s101"));
    const auto hundred = parse(hundred_and_one);
    ASSERT_TRUE(hundred.ok());
    EXPECT_EQ(hundred.value->assay.samples.size(), 100u);
}

// Checks that a delimiter or decimal mark given as an option replaces the reader's own finding,
// both where this makes a table readable and where it makes one unreadable.
TEST(CounterExport, DelimiterAndDecimalMarkGiven) {
    ExportOptions options = with_blank_and_basal();
    // Left to itself, the header's semicolon would make the fields.
    const std::string commas = "Sample;Well,CPM\nx;A1,1.5\n";
    EXPECT_FALSE(parse(commas, options).ok());
    // Split at the comma, the header is "Sample;Well" and "CPM", and the row is "x;A1" and "1.5".
    // The first heading is no known names column, so the sample gets the numbered name S1.
    options.delimiter = ExportDelimiter::kComma;
    auto parsed = parse(commas, options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    EXPECT_EQ(names_and_counts(parsed.value->assay), "S1=1.5 ");
    // With the point given as decimal mark, the comma in 1,5 could only separate thousands, and
    // one digit after it is no group of three. The field is therefore refused and not read as 15.
    options.delimiter = ExportDelimiter::kSemicolon;
    options.decimal = ExportDecimal::kPoint;
    parsed = parse("Sample;CPM\na;1,5\n", options);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error), "export.csv:2: the counts \"1,5\" are not a number");
    // The same field 1,5 becomes 1.5 once the comma is given as the mark. The 2 in the next row
    // has no mark and reads the same either way.
    options.decimal = ExportDecimal::kComma;
    options.delimiter = ExportDelimiter::kTab;
    parsed = parse("Sample\tCPM\na\t1,5\nb\t2\n", options);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(names_and_counts(parsed.value->assay), "a=1.5 b=2 ");
}

// Columns named by option win over the ones the reader would pick: CPMB over CPMA and Well over
// Sample. The option cpmb matches the heading CPMB, so case does not count.
TEST(CounterExport, ColumnsGivenByName) {
    ExportOptions options = with_blank_and_basal();
    options.cpm_column = "cpmb";
    options.name_column = "Well";
    auto parsed = parse("Info CPM here\nWell;Sample;CPMA;CPMB\nA1;x;1;2\n", options);
    // The first line of the text, "Info CPM here", contains a counts name but not the columns
    // asked for; the header has to be found on the line after it.
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    EXPECT_EQ(names_and_counts(parsed.value->assay), "A1=2 ");
    // The header's letters run "...c" + "ccpm1": the name is found after a false start.
    options.cpm_column = "CCPM1";
    options.name_column = "Name";
    parsed = parse("Name;C;CCPM1\nx;7;3\n", options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    EXPECT_EQ(names_and_counts(parsed.value->assay), "x=3 ");
    // A names column that the header lacks is refused at the header's line, even though the table
    // has a Sample column that could have served. Falling back to it would give the user other
    // names than those asked for.
    options.cpm_column = "cpmb";
    options.name_column = "Nothing";
    parsed = parse("Sample;CPMB\nx;2\n", options);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error), "export.csv:1: the header has no column Nothing");
}

// Without a blank given as a number, the rows named as the blank supply it and then leave the
// samples. The basal level is found by name among the samples that remain.
TEST(CounterExport, BlankFromItsRowsAndBasalByName) {
    ExportOptions options;
    options.blank_sample = "blank";
    options.basal = "ctrl";
    auto parsed = parse("Sample,CPM\nx,100\nblank,30\nctrl,200\nblank,50\nctrl,300\n", options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    const vorn::Assay& assay = parsed.value->assay;
    EXPECT_EQ(names_and_counts(assay), "x=100 ctrl=200 ctrl=300 ");
    // The mean of the two blank rows: (30 + 50) / 2 = 40. They need not stand next to each other
    // in the table.
    EXPECT_EQ(assay.blank_cpm, 40.0);
    EXPECT_EQ(assay.basal_level, 2);  // the first sample named ctrl
    // Neither an option nor a protocol gives the cell line or the target here, and both fields
    // then hold five question marks.
    EXPECT_EQ(assay.cell_line, "?????");
    EXPECT_EQ(assay.target, "?????");

    options.blank_sample = "water";
    parsed = parse("Sample,CPM\nx,100\n", options);
    EXPECT_EQ(vorn::describe(parsed.error), "export.csv:1: no row is named water");
    // The table's one row is the blank itself. Taking it out leaves nothing to measure, which is
    // refused instead of giving an assay without samples.
    options.blank_sample = "x";
    parsed = parse("Sample,CPM\nx,100\n", options);
    EXPECT_EQ(vorn::describe(parsed.error),
              "export.csv:1: the table has no samples besides the blank");
    // Starts again from the options with a numeric blank, so that the blank named x above does not
    // take the table's row away before the basal level is looked up.
    options = with_blank_and_basal();
    options.basal = "tpa";
    parsed = parse("Sample,CPM\nx,100\n", options);
    EXPECT_EQ(vorn::describe(parsed.error), "export.csv:1: no sample is named tpa");
    // Digits are taken as a sample's number, counted from 1. The table has two samples, so 3 is
    // out of range, and the message gives the number there are.
    options.basal = "3";
    parsed = parse("Sample,CPM\nx,100\ny,5\n", options);
    EXPECT_EQ(vorn::describe(parsed.error), "export.csv:1: --basal 3: there are 2 samples");
}

// A protocol's names replace the export's row by row, in order: Unk_1 becomes blank, Unk_2 ctrl
// and Unk_3 TPA. The blank is looked up after that, which is why blank_sample can name a row that
// the export calls Unk_1.
TEST(CounterExport, ProtocolGivesNamesHeaderAndBasalLevel) {
    vorn::Protocol protocol;
    protocol.cell_line = "COS-7";
    protocol.target = "pCAT3";
    // Counts the protocol's rows from 1 with the blank among them, so 2 means ctrl. Taking out the
    // blank above it moves ctrl to place 1, and the reader has to lower the level to match.
    protocol.basal_level = 2;
    protocol.names = {"blank", "ctrl", "TPA"};
    ExportOptions options;
    options.protocol = protocol;
    options.blank_sample = "blank";
    options.target = "own";
    auto parsed = parse("SAMPLE\tCCPM1\nUnk_1\t40\nUnk_2\t200\nUnk_3\t800\n", options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    const vorn::Assay& assay = parsed.value->assay;
    EXPECT_EQ(names_and_counts(assay), "ctrl=200 TPA=800 ");
    EXPECT_EQ(assay.blank_cpm, 40.0);
    EXPECT_EQ(assay.basal_level, 1);  // ctrl, the protocol's second row, after the blank left
    EXPECT_EQ(assay.cell_line, "COS-7");
    EXPECT_EQ(assay.target, "own");  // an option wins over the protocol

    options.protocol->basal_level = 1;
    parsed = parse("SAMPLE\tCCPM1\nUnk_1\t40\nUnk_2\t200\nUnk_3\t800\n", options);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error),
              "export.csv:2: the protocol's basal level is a row of the blank");
    options.protocol->basal_level = 7;  // no row: kept as the protocol has it
    parsed = parse("SAMPLE\tCCPM1\nUnk_1\t40\nUnk_2\t200\nUnk_3\t800\n", options);
    ASSERT_TRUE(parsed.ok());
    // A level beyond the three rows is not lowered for the blank that was taken out: it stays 7
    // and does not become 6.
    EXPECT_EQ(parsed.value->assay.basal_level, 7);

    // Names are matched by position, so a different number of rows would put names on the wrong
    // counts. Three names against two rows is refused before that can happen.
    parsed = parse("SAMPLE\tCCPM1\nUnk_1\t40\nUnk_2\t200\n", options);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error),
              "export.csv:1: the protocol has 3 names but the table has 2 rows with counts");
}

// A name that has to be changed does not stop the import. The changed form is stored, and a note
// with the name's line tells the user. The two rows show the two reasons: length and a character
// outside the code page.
TEST(CounterExport, NamesMadeFitWithANote) {
    const auto parsed = parse("Sample,CPM\na very long sample name,5\ncheck \xE2\x9C\x93,6\n");
    ASSERT_TRUE(parsed.ok());
    // The first 15 characters of "a very long sample name" end after "sam". The check mark takes
    // three bytes in the export but is one character, so it becomes one question mark, not three.
    EXPECT_EQ(names_and_counts(parsed.value->assay), "a very long sam=5 check ?=6 ");
    ASSERT_EQ(parsed.value->notes.size(), 2u);
    EXPECT_EQ(parsed.value->notes[0].line, 2);
    EXPECT_EQ(parsed.value->notes[0].what,
              "the name \"a very long sample name\" cut to 15 characters: \"a very long sam\"; "
              "--rename 'a very long sample name=NEW' gives it a name that fits");
    EXPECT_EQ(parsed.value->notes[1].line, 3);
    EXPECT_EQ(parsed.value->notes[1].what,
              "the name: 1 character(s) that code page 437 lacks became ?");
}

// Characters of spreadsheets and lab notes that DOS text wrote with another: the stored
// byte is that one, and a note says so; a character with no stand-in is still '?'.
TEST(CounterExport, NamesTakeTheCharacterDosWroteForOneItLacks) {
    // The two strings of a case are in different encodings and cannot be compared with each other
    // directly. The message check below turns the stored one back into UTF-8 first.
    struct Case {
        const char* name;    // UTF-8, as the export writes it
        const char* stored;  // code page 437, as the results file holds it
        // Counts characters, not bytes: Greek beta is two bytes in UTF-8 and counts 1, while the
        // pair of curly quotes is six bytes and counts 2.
        int changed;         // characters that became another
    };
    const Case cases[] = {
        {"TGF-\u03B2", "TGF-\xE1", 1},        // Greek beta: sharp s
        {"dex 1\u03BCM", "dex 1\xE6M", 1},    // Greek mu: micro sign
        {"10 k\u2126", "10 k\xEA", 1},        // ohm sign: omega
        {"dex\u201310", "dex-10", 1},         // en dash
        {"\u201Cctrl\u201D", "\"ctrl\"", 2},  // curly double quotes
        {"don\u2019t", "don't", 1},           // curly apostrophe
    };
    for (const Case& c : cases) {
        // Adds the name to the failures within this pass of the loop, so the assertions below need
        // not stream it themselves.
        SCOPED_TRACE(c.name);
        const auto parsed = parse(std::string("Sample\tCPM\n") + c.name + "\t5\n");
        ASSERT_TRUE(parsed.ok());
        EXPECT_EQ(parsed.value->assay.samples.at(0).name, c.stored);
        ASSERT_EQ(parsed.value->notes.size(), 1u);
        // Builds the expected note from the case. It shows the name as the export has it and the
        // stored name converted back to UTF-8, so for the Greek beta the user sees TGF-ß, the
        // character that will really be in the results file.
        EXPECT_EQ(parsed.value->notes[0].what,
                  "the name \"" + std::string(c.name) + "\": " + std::to_string(c.changed) +
                      " character(s) that code page 437 lacks became the nearest it "
                      "holds: \"" +
                      cp437_to_utf8(c.stored) + "\"");
    }
}

// What an import writes is what the full-screen program reads back.
TEST(CounterExport, AcceptedTablesWriteResultsFilesThatReadBack) {
    // The rows hold what a write and a read could most easily alter: blanks around a name, a
    // letter outside ASCII, a count with decimals, and 220000, the highest count the reader
    // accepts.
    const auto parsed = parse("Sample;CPM\n  spaced name  ;1,25\nM\xFCller;220000\n");
    ASSERT_TRUE(parsed.ok());
    const vorn::Assay& assay = parsed.value->assay;
    // Writes the results file to memory and reads it straight back. Comparing the whole assay
    // afterwards also covers the blank and the basal level, which names_and_counts leaves out.
    const auto again = vorn::read_results_file(vorn::write_results_file(assay, "X.VRF"), "X.VRF");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again.value, assay);
}

// Writes the notes as "line: text" lines, in their order. Comparing the result with an empty
// string is how the tests check that there were no notes.
std::string notes_of(const vorn::CounterExport& read) {
    std::string text;
    for (const vorn::ExportNote& note : read.notes) {
        text += std::to_string(note.line) + ": " + note.what + "\n";
    }
    return text;
}

// Names that a 15-character results file would make equal are never taken as replicates.
TEST(CounterExport, NamesThatWouldBecomeOneAreRefused) {
    const std::string text =
        "Sample,CPM\ndexamethasone 1nM,300\ndexamethasone 1nM,320\ndexamethasone 10nM,600\n";
    auto parsed = parse(text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error),
              "export.csv:4: \"dexamethasone 10nM\" and \"dexamethasone 1nM\" (line 2) would both "
              "be \"dexamethasone 1\" in the results file, whose names hold 15 characters: "
              "--rename 'dexamethasone 10nM=NEW' gives one a name of its own");
    ExportOptions options = with_blank_and_basal();
    // Renames look for the export's full name, before the cut, and one entry serves every row with
    // that name: both 1nM rows become dex 1nM and stay replicates. The new names fit in 15
    // characters, so no note about a cut is left.
    options.renames = {{"dexamethasone 10nM", "dex 10nM"}, {"dexamethasone 1nM", "dex 1nM"}};
    parsed = parse(text, options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    EXPECT_EQ(names_and_counts(parsed.value->assay), "dex 1nM=300 dex 1nM=320 dex 10nM=600 ");
    EXPECT_EQ(notes_of(*parsed.value), "");

    // The clash is looked for among the names as they will be stored. "abc" and twelve blanks fill
    // 15 places, so x and y are cut off and the blanks then left at the end go too. In the last
    // case the ESC code uses up one of the 15 places, which leaves "[2Jclear the s", 14
    // characters; messages show the code as an arrow.
    const RefusedCase cases[] = {
        {"by the code page", "Sample,CPM\ncheck \xE2\x9C\x93,1\ncheck \xE2\x9C\x97,2\n",
         "export.csv:3: \"check \xE2\x9C\x97\" and \"check \xE2\x9C\x93\" (line 2) would both be "
         "\"check ?\" in the results file, whose names hold 15 characters: --rename 'check "
         "\xE2\x9C\x97=NEW' gives one a name of its own"},
        {"by the blanks a cut leaves", "Sample;CPM\nabc            x;1\nabc            y;2\n",
         "export.csv:3: \"abc            y\" and \"abc            x\" (line 2) would both be "
         "\"abc\" in the results file, whose names hold 15 characters: --rename 'abc            "
         "y=NEW' gives one a name of its own"},
        {"control codes shown, not sent",
         "Sample;CPM\n\x1B[2Jclear the screen;1\n\x1B[2Jclear the sc;2\n",
         "export.csv:3: \"\xE2\x86\x90[2Jclear the sc\" and \"\xE2\x86\x90[2Jclear the screen\" "
         "(line 2) would both be \"[2Jclear the s\" in the results file, whose names hold 15 "
         "characters: --rename '\xE2\x86\x90[2Jclear the sc=NEW' gives one a name of its own"},
    };
    for (const RefusedCase& c : cases) {
        parsed = parse(c.text);
        ASSERT_FALSE(parsed.ok()) << c.what;
        EXPECT_EQ(vorn::describe(parsed.error), c.error) << c.what;
    }
    // A rename whose old name is not in the export is refused, so a slip in typing it does not
    // pass unnoticed. The check comes ahead of the clash that this text would otherwise be refused
    // for.
    options.renames = {{"dexamethasone 5nM", "dex 5nM"}};
    parsed = parse(text, options);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error),
              "export.csv:1: --rename 'dexamethasone 5nM=dex 5nM': no sample of the export is "
              "named \"dexamethasone 5nM\"");
}

// A summary row is known by its whole name, with case and closing punctuation left out, and
// nothing after it is read. Were it taken as a sample, its mean or total would enter the assay as
// one more measurement.
TEST(CounterExport, SummaryRowsEndTheTable) {
    for (const char* summary : {"Mean", "average", "AVG", "Total", "Sum", "SD", "Std Dev",
                                "Std. Dev.:", "SEM", "CV", "%CV", "Median", "Min:", "MAX"}) {
        const std::string name(summary);
        const auto parsed = parse("Sample;CPM\na;10\nb;20\n" + name + ";15\nc;30\n");
        ASSERT_TRUE(parsed.ok()) << summary;
        EXPECT_EQ(names_and_counts(parsed.value->assay), "a=10 b=20 ") << summary;
        EXPECT_EQ(notes_of(*parsed.value),
                  "4: \"" + name + "\" sums up the samples above it: the table ends here\n");
    }
    // In the position column, with the name column empty.
    auto parsed = parse("Pos;Name;CPM\n1;a;10\nTotal:;;10\n");
    // The name field of the last row is empty and "Total:" stands under Pos. Looking at the names
    // column alone would let the row through as a sample with the count 10.
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(names_and_counts(parsed.value->assay), "a=10 ");
    // Names that only begin like one are samples.
    parsed = parse("Sample;CPM\nmean cells;10\nMaximal;20\n");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(names_and_counts(parsed.value->assay), "mean cells=10 Maximal=20 ");
}

TEST(CounterExport, ColumnGivenByItsNumberInARowTableOnly) {
    ExportOptions options = with_blank_and_basal();
    options.cpm_column = "3";
    auto parsed = parse("Run 7\nPos;Name;Counts;Error\n1;a;120,5;2\n2;b;80;3\n", options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    EXPECT_EQ(names_and_counts(parsed.value->assay), "a=120.5 b=80 ");
    // On a plate grid the number is no column: every well with counts is read.
    options.cpm_column = "2";
    // The header of numbers and the letters before the rows make this a plate grid. B2 holds a
    // dash and is left out. The column number changes nothing in the result, and a note at the
    // header's line says so.
    parsed = parse("\t1\t2\t3\nA\t10\t20\t30\nB\t40\t-\t60\n", options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    EXPECT_EQ(names_and_counts(parsed.value->assay), "A1=10 A2=20 A3=30 B1=40 B3=60 ");
    EXPECT_EQ(notes_of(*parsed.value),
              "1: --cpm-column 2 numbers a column of a row table: the plate grid's wells are "
              "read\n");
}

// Headings are compared after units in brackets are dropped, while a window letter is kept and
// ranked. CPM (A) is taken although CPM (B) comes first, and a plain cpm wins over CPM A. CCPM1%
// has to stay a different column from CCPM1, or the error 2.3 would be read as the counts.
TEST(CounterExport, HeaderNamesWithUnitsAndWindows) {
    const TableCase cases[] = {
        {"window in brackets", "Name;CPM (B);CPM (A)\na;1;2\n", "a=2 "},
        {"window after a blank", "Name\tCPM B\tCPM A\na\t1\t2\n", "a=2 "},
        {"window after a dash", "Name,CPM-A\na,2\n", "a=2 "},
        {"counts per minute", "Name;Counts per minute\na;2\n", "a=2 "},
        {"counts/min", "Name;Counts/min\na;2\n", "a=2 "},
        {"a unit in brackets", "Name;Activity;CPM [1/min]\na;9;2\n", "a=2 "},
        {"CPM before a window", "Name;CPM A;cpm\na;1;2\n", "a=2 "},
        {"the error column is another", "SAMPLE\tCCPM1%\tCCPM1\na\t2.3\t2\n", "a=2 "},
        {"sample name with a colon", "Sample name:;CPM\na;2\n", "a=2 "},
    };
    for (const TableCase& c : cases) {
        const auto parsed = parse(c.text);
        ASSERT_TRUE(parsed.ok()) << c.what << ": " << vorn::describe(parsed.error);
        EXPECT_EQ(names_and_counts(parsed.value->assay), c.samples) << c.what;
    }
}

// The decimal mark is settled for the table as a whole, from counts that can be read in one way.
// "1,234" alone could be 1234 or 1.234: beside 2,5 it is 1.234, beside 2.5 it is 1234.
TEST(CounterExport, ThousandsSeparatorsWhereTheyCannotBeTheMark) {
    // The literal is split after \xA0 on purpose. A hex escape takes as many hex digits as follow
    // it, so the digits 234 in the same literal would become part of the escape.
    const TableCase read[] = {
        {"point file", "Name\tCPM\na\t1,234.5\nb\t12,345\nc\t7.5\n", "a=1234.5 b=12345 c=7.5 "},
        {"comma file",
         "Name;CPM\na;1.234,5\nb;1 234,5\nc;1\xC2\xA0"
         "234\nd;9,99\n",
         "a=1234.5 b=1234.5 c=1234 d=9.99 "},
        {"an ambiguous field takes the others' mark", "Name\tCPM\na\t1,234\nb\t2,5\n",
         "a=1.234 b=2.5 "},
        {"and a point file's", "Name\tCPM\na\t1,234\nb\t2.5\n", "a=1234 b=2.5 "},
        {"a CSV's quoted counts", "Name,CPM\na,\"1,234\"\n", "a=1234 "},
        {"three decimals", "Name;CPM\na;83.970\n", "a=83.97 "},
    };
    for (const TableCase& c : read) {
        const auto parsed = parse(c.text);
        ASSERT_TRUE(parsed.ok()) << c.what << ": " << vorn::describe(parsed.error);
        EXPECT_EQ(names_and_counts(parsed.value->assay), c.samples) << c.what;
    }
    // Where the counts do not settle the mark, or contradict each other, the table is refused,
    // because a guess could be wrong by a factor of 1000. With two marks the message also names
    // the earlier line that shows the other one. In 12,34.5 the group after the comma has two
    // digits, so no reading fits.
    const RefusedCase refused[] = {
        {"no mark shown", "Name\tCPM\na\t1,234\nb\t20\n",
         "export.csv:2: the counts \"1,234\" may be written with a thousands separator or a "
         "decimal comma, and no other counts show which: --decimal point or --decimal comma says "
         "which"},
        {"both marks shown", "Name\tCPM\na\t12.5\nb\t9,99\n",
         "export.csv:3: the counts \"9,99\" are written with a decimal comma, those of line 2 "
         "(\"12.5\") with a decimal point: --decimal point or --decimal comma says which the file "
         "uses"},
        {"groups of two", "Name\tCPM\na\t12,34.5\n",
         "export.csv:2: the counts \"12,34.5\" are not a number"},
    };
    for (const RefusedCase& c : refused) {
        const auto parsed = parse(c.text);
        ASSERT_FALSE(parsed.ok()) << c.what;
        EXPECT_EQ(vorn::describe(parsed.error), c.error) << c.what;
    }
    // The table refused above as showing no mark is read once the option names the comma: 1,234 is
    // then 1.234.
    ExportOptions options = with_blank_and_basal();
    options.decimal = ExportDecimal::kComma;
    const auto given = parse("Name\tCPM\na\t1,234\nb\t20\n", options);
    ASSERT_TRUE(given.ok());
    EXPECT_EQ(names_and_counts(given.value->assay), "a=1.234 b=20 ");
}

// Fields are found by their place under the header, not by the blanks between them, so "dex 1nM"
// stays one name. In the row of a, the 5 stands under CPMB; splitting at blanks would move it into
// the empty CPMA, whereas here the row has no counts. CPM starts at place 14 and so does 12 after
// Müller 1, if ü counts as one place and not as its two bytes.
TEST(CounterExport, FixedWidthPrintouts) {
    const TableCase cases[] = {
        {"names with blanks",
         "Protocol 7\n\nS#   Sample Name    CPM\n 1   dex 1nM        200.5\n 2   TPA + dex 10   "
         "  80\n 3   x                 7\n",
         "dex 1nM=200.5 TPA + dex 10=80 x=7 "},
        {"a single-word header, names with blanks",
         "Name        CPM\ndex 1nM     20\nctrl        "
         "30\n",
         "dex 1nM=20 ctrl=30 "},
        {"an empty cell is no counts",
         "Pos   Sample Name   CPMA   CPMB\n1     a             "
         "       5\n2     b             7      6\n",
         "b=7 "},
        {"letters beyond ASCII count as one place",
         "Sample Name   CPM\nM\xC3\xBCller 1      "
         "12\n",
         "M\x81ller 1=12 "},
    };
    for (const TableCase& c : cases) {
        const auto parsed = parse(c.text);
        ASSERT_TRUE(parsed.ok()) << c.what << ": " << vorn::describe(parsed.error);
        EXPECT_EQ(names_and_counts(parsed.value->assay), c.samples) << c.what;
    }
    // --layout rows splits at every run of blanks; --layout fixed reads columns whatever
    // the header.
    ExportOptions options = with_blank_and_basal();
    // Split at blanks, the row is dex, 1nM and 20, so 1nM lands under CPM and is refused. The
    // extra heading X gives the header three fields too, which keeps the row from being refused
    // for its length instead.
    options.layout = vorn::ExportLayout::kRows;
    auto parsed = parse("Name   CPM   X\ndex 1nM   20\n", options);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error), "export.csv:2: the counts \"1nM\" are not a number");
    // The semicolons in the header would suggest a delimiter. Read by place, the columns are
    // "Name;Pos" and CPM; the first is no known names column, hence the name S1.
    options.layout = vorn::ExportLayout::kFixed;
    parsed = parse("Name;Pos   CPM\nx;1       20\n", options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    EXPECT_EQ(names_and_counts(parsed.value->assay), "S1=20 ");
}

TEST(CounterExport, PlateGrids) {
    const std::string grid =
        "Plate 1\n\n\t1\t2\t3\nA\t10\t20\t-\nB\t40\t\t60\nC\t-\t-\t-\n\nPlate 2\n";
    ExportOptions options = with_blank_and_basal();
    auto parsed = parse(grid, options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    EXPECT_EQ(names_and_counts(parsed.value->assay), "A1=10 A2=20 B1=40 B3=60 ");
    EXPECT_EQ(parsed.value->assay.blank_cpm, 40.0);
    // Takes the wells column by column instead of row by row: B1 now comes before A2. This order
    // decides which sample a numbered basal level means.
    options.column_order = true;
    parsed = parse(grid, options);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(names_and_counts(parsed.value->assay), "A1=10 B1=40 A2=20 B3=60 ");

    // A map as a grid of names: replicates and the blank by name, unnamed wells left out.
    options = ExportOptions{};
    // The new options drop both the numeric blank and the column order, so the blank has to come
    // from the map and the wells are again read row by row.
    options.basal = "ctrl";
    options.blank_sample = "Blank";
    options.plate_map = "\t1\t2\t3\nA\tBlank\tctrl\t\nB\tctrl\t\tBlank\n";
    options.plate_map_name = "map.txt";
    parsed = parse(grid, options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    EXPECT_EQ(names_and_counts(parsed.value->assay), "ctrl=20 ctrl=40 ");
    // The map puts Blank on A1 and B3, so the blank is (10 + 60) / 2 = 35. The wells that it calls
    // ctrl, A2 and B1, remain as replicates.
    EXPECT_EQ(parsed.value->assay.blank_cpm, 35.0);
    // As a table of wells, A01 being A1; a well the map leaves empty is skipped with a note.
    options.plate_map = "Well;Name\nA01;Blank\na2;ctrl\nB1;ctrl\nB3;\n";
    parsed = parse(grid, options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    EXPECT_EQ(names_and_counts(parsed.value->assay), "ctrl=20 ctrl=40 ");
    // In this map Blank is on A1 alone, hence 10. B3 has counts of 60 but no name, so it counts
    // neither as blank nor as sample, and the note names it.
    EXPECT_EQ(parsed.value->assay.blank_cpm, 10.0);
    EXPECT_EQ(notes_of(*parsed.value), "3: wells the plate map leaves empty are skipped: B3\n");

    // Maps that cannot be used with the grid above. Faults within the map are reported under
    // map.txt with the map's own line, while a map that does not match the plate is reported at a
    // line of the export. Thirteen columns are one more than a 96-well plate has, which makes that
    // map a 384-well one.
    const struct {
        const char* what;
        std::string map;
        std::string error;
    } refused[] = {
        {"a named well without counts", "A1,Blank\nA2,ctrl\nA3,ctrl\n",
         "export.csv:4: the plate map map.txt (line 3) names well A3 \"ctrl\", but the export "
         "has no counts there"},
        {"a well twice", "A1,Blank\nA01,ctrl\n", "map.txt:2: well A1 is named twice (also line 1)"},
        {"not a well", "A1,Blank\nQ1,ctrl\n",
         "map.txt:2: \"Q1\" is not a well (A1 to P24): a plate map's lines are well,name"},
        {"another plate's shape", "\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\nA\tBlank\tctrl\n",
         "export.csv:3: the plate map map.txt is a 384-well grid, the export's plate a 96-well "
         "one"},
        {"no wells", "nothing here\n",
         "map.txt:1: no wells: \"nothing\" (the first field of the last line) is not a well "
         "(A1 to P24); a plate map is a grid of names or lines of well,name"},
        {"no well after the header", "Well,Name\nQ1,ctrl\n\n",
         "map.txt:2: no wells: \"Q1\" (the first field of the last line) is not a well "
         "(A1 to P24); a plate map is a grid of names or lines of well,name"},
        {"an empty map", "\n\n",
         "map.txt:1: no wells: the file is empty; a plate map is a grid of names or lines of "
         "well,name"},
    };
    for (const auto& c : refused) {
        // Only the map changes from case to case; the blank, the basal level and the map's name
        // stay as set above.
        options.plate_map = c.map;
        parsed = parse(grid, options);
        ASSERT_FALSE(parsed.ok()) << c.what;
        EXPECT_EQ(vorn::describe(parsed.error), c.error) << c.what;
    }
    // Without a grid, the grid's options are refused rather than passed over.
    parsed = parse("Sample,CPM\na,1\n", options);
    // The options still hold the last map of the loop, which is empty. The message is about the
    // layout and not about the empty map, so the layout is checked first.
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error),
              "export.csv:1: --plate-map is for a plate grid, but the export is a row table "
              "(--layout grid reads a grid)");
}

// Checks the far edge of the larger plate: letters to P and columns to 24, with two wells that a
// 96-well plate does not have.
TEST(CounterExport, PlateGridOf384Wells) {
    std::string grid = "   1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24\n";
    // 16 letters by 24 columns give 384 wells.
    for (char letter = 'A'; letter <= 'P'; ++letter) {
        grid += std::string(1, letter);
        for (int column = 1; column <= 24; ++column) {
            // A13 is the first well beyond the 12 columns of a 96-well plate, and P24 is the last
            // well. The others need a dash and cannot be left empty, since runs of blanks separate
            // the cells and an empty one would shift the counts after it to the left.
            grid += letter == 'P' && column == 24   ? " 7"
                    : letter == 'A' && column == 13 ? " 5"
                                                    : " -";
        }
        grid += "\n";
    }
    const auto parsed = parse(grid);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    EXPECT_EQ(names_and_counts(parsed.value->assay), "A13=5 P24=7 ");
    // A grid row with more cells than the header has numbers is refused: the 3 would belong to a
    // column A3 that the header does not have.
    const auto beyond = parse("\t1\t2\nA\t1\t2\t3\n");
    ASSERT_FALSE(beyond.ok());
    EXPECT_EQ(vorn::describe(beyond.error),
              "export.csv:2: well A3 holds \"3\" but the header (line 1) numbers 2 columns");
}

// Each sample is a group of key and value lines. A group ends at an empty line or where its first
// key comes again: Sample;2 starts the second sample with no empty line before it. Pairs such as
// 0;0 or DPM;126 are passed over. A group without a counts key, like Run: 3, uses up no number, so
// the names start at S1.
TEST(CounterExport, KeyValueBlocks) {
    const TableCase cases[] = {
        {"colons, blank lines between",
         "Instrument: X\n\nSample No.: 1\nSample Name: ctrl\nCPM: 200.5\n\nSample No.: 2\n"
         "Sample Name: TPA\nCPM: 680\n",
         "ctrl=200.5 TPA=680 "},
        {"semicolons, a repeated first key, a spectrum",
         "Sample;1\nCPM;83,970\nDPM;126\n0;0\n1;14\nSample;2\nCPM;90,5\n", "1=83.97 2=90.5 "},
        {"equals signs and tabs", "Name = a\nCPMA = 12\nName\tb\nCPMA\t13\n", "a=12 b=13 "},
        {"numbered without names", "Run: 3\n\nCPM: 5\n\nCPM: 6\n", "S1=5 S2=6 "},
        {"a block without counts", "Name: a\nCPM: 5\n\nName: b\nCPM: -\n\nName: c\nCPM: 7\n",
         "a=5 c=7 "},
        {"a summary block ends them", "Name: a\nCPM: 5\n\nName: Mean\nCPM: 6\n\nName: c\nCPM: 7\n",
         "a=5 "},
        {"a first block without counts", "Name: a\nCPM: -\n\nName: b\nCPM: 7\n", "b=7 "},
    };
    for (const TableCase& c : cases) {
        const auto parsed = parse(c.text);
        ASSERT_TRUE(parsed.ok()) << c.what << ": " << vorn::describe(parsed.error);
        EXPECT_EQ(names_and_counts(parsed.value->assay), c.samples) << c.what;
    }
    // A first block whose counts are no number is still a block, not a table headed "CPM:".
    const auto not_counted = parse("Name: a\nCPM: n/a\n\nName: b\nCPM: 7\n");
    ASSERT_FALSE(not_counted.ok());
    EXPECT_EQ(vorn::describe(not_counted.error),
              "export.csv:2: the counts \"n/a\" are not a number");
    // Without any key/value line with counts, such a line stays what it was taken for.
    const auto table = parse("CPM: n/a\nSample;CPM\na;100\n");
    // Here the first line looks like a key with bad counts, but no such line in the file has good
    // ones. The row table below it is read instead.
    ASSERT_TRUE(table.ok()) << vorn::describe(table.error);
    EXPECT_EQ(names_and_counts(table.value->assay), "a=100 ");
    ExportOptions options = with_blank_and_basal();
    // With the layout given, the reader does not turn to another one, although this text is a row
    // table that it can read when left to itself.
    options.layout = vorn::ExportLayout::kBlocks;
    const auto none = parse("Sample,CPM\na,1\n", options);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(vorn::describe(none.error),
              "export.csv:2: no block of key/value lines holds counts (a key CPM, CPMA, CCPM1 or "
              "CPM1); --cpm-column NAME names the key, --layout rows, grid or fixed reads another "
              "layout");
}

TEST(CounterExport, EncodingsAndTheLinesOfTheDecodedText) {
    // Widens ASCII text to UTF-16 by putting a zero byte before or after each character, depending
    // on the byte order. This works for ASCII only; the ü in the last table has to be added by
    // hand.
    const auto utf16 = [](const std::string& ascii, bool big_endian, bool mark) {
        // The byte-order marks contain no zero byte, so they can be made from plain literals. The
        // zero bytes below need std::string(1, '\0'), since a string built from the literal "\0"
        // would be empty.
        std::string bytes = mark ? (big_endian ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (const char c : ascii) {
            bytes += big_endian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
        }
        return bytes;
    };
    const std::string text = "Sample\tCPM\r\na\t1,5\r\nb\tx\r\n";
    // Runs both byte orders with and without a mark. Without one, the reader has to find the
    // encoding from the bytes themselves.
    for (const bool big_endian : {false, true}) {
        for (const bool mark : {false, true}) {
            const auto parsed = parse(utf16(text, big_endian, mark));
            ASSERT_FALSE(parsed.ok());
            EXPECT_EQ(vorn::describe(parsed.error),
                      "export.csv:3: the counts \"x\" are not a number (with a decimal comma)")
                << big_endian << mark;
        }
    }
    // FC and a zero byte are ü with the low byte first. They go between two widened pieces, of
    // which only the first has the mark, as a mark belongs at the start of a text.
    const auto parsed = parse(utf16("Sample;CPM\nM", false, true) + "\xFC" + std::string(1, '\0') +
                              utf16("ller;5\n", false, false));
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(names_and_counts(parsed.value->assay), "M\x81ller=5 ");
}

// A blank at or below 0 is refused, with advice. The message takes it as a sign that the counter
// has already subtracted the background, and names the two ways to import such an export.
TEST(CounterExport, TheBlanksCountsAndTheSmallestCounts) {
    ExportOptions options;
    options.blank_sample = "Blank";
    options.basal = "1";
    auto parsed = parse("Sample,CPM,Background\nBlank,-2.5,41.5\nctrl,160,40\n", options);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error),
              "export.csv:2: the blank's counts -2.5 are not above 0: the counter seems to have "
              "subtracted the background itself; such net counts import with --blank 0 instead "
              "of --blank-sample (or with --cpm-column naming the export's column that still "
              "holds the background)");
    // The second of those ways: the same text with the Background column as counts gives a blank
    // of 41.5, and the table is read.
    options.cpm_column = "Background";
    parsed = parse("Sample,CPM,Background\nBlank,-2.5,41.5\nctrl,160,40\n", options);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value->assay.blank_cpm, 41.5);
}

// When no heading is a known counts name, the message lists the fields of the line that looks most
// like a header, so the user can pick one for --cpm-column.
TEST(CounterExport, NoCountsColumnListsWhatItSaw) {
    ExportOptions options = with_blank_and_basal();
    auto parsed = parse("Run 7\nSAMPLE\tPOS\tCOUNTS\tERR\nUnk_1\tA01\t17\t2\n\nEnd\n", options);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error),
              "export.csv:2: no counts column: the most table-like line has \"SAMPLE\", \"POS\", "
              "\"COUNTS\", \"ERR\"; VORN looks for CPM (or Counts/min, Counts per minute), CPMA, "
              "CCPM1 or CPM1 (any case, units in brackets left out); --cpm-column NAME picks one");
    // One of the headings listed, given in lower case, is enough to read the same text. The table
    // ends at the empty line, so "End" is not taken for a row.
    options.cpm_column = "counts";
    parsed = parse("Run 7\nSAMPLE\tPOS\tCOUNTS\tERR\nUnk_1\tA01\t17\t2\n\nEnd\n", options);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(names_and_counts(parsed.value->assay), "Unk_1=17 ");
    // A line of blanks counts as empty, so this export has nothing in it. The message names the
    // file's last line and the column that was asked for.
    parsed = parse("\n \n", options);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error),
              "export.csv:2: the export is empty: no table with a counts column (counts)");
}

}  // namespace

namespace {

// A blank named with --blank-sample that no row has, in a table whose names column the
// reader did not recognise ("Probe", a German counter's heading): the names came from the
// position column (1, 2, 3, ...), and a bare "no row is named Blank" would not tell the user
// why the rows named Blank in the export were not found. The refusal says which column the
// names were taken from (or that there was none) and that --name-column picks the column.
TEST(CounterExport, ABlankNotFoundNamesTheNamesColumnAndTheOptionThatPicksIt) {
    // Both tables have a blank row by the user's reckoning, but under headings that the reader
    // does not take names from. names_from is the column the message must mention, and is empty
    // where the names were made by numbering.
    const struct {
        const char* what;
        std::string text;
        std::string names_from;
    } cases[] = {
        {"names from the position column",
         "Pos;Probe;Zeit;CPM\n1;Blank;1,00;38,40\n2;ctrl;1,00;512,30\n3;dex;1,00;2345,60\n", "Pos"},
        {"no names column at all", "Zeit;CPM\n1,00;38,40\n1,00;512,30\n1,00;2345,60\n", ""},
    };
    for (const auto& c : cases) {
        ExportOptions options;
        options.blank_sample = "Blank";
        options.basal = "1";
        const auto parsed = parse(c.text, options);
        const std::string message = vorn::describe(parsed.error);
        // Checks for the parts of the message that the user needs, not for its full wording, so
        // the rest can change without breaking the test.
        EXPECT_NE(message.find("no row is named Blank"), std::string::npos) << c.what;
        EXPECT_NE(message.find("--name-column"), std::string::npos) << c.what << ": " << message;
        // Searching for an empty string succeeds in any text, so the check would prove nothing for
        // the table without a names column.
        if (!c.names_from.empty()) {
            EXPECT_NE(message.find(c.names_from), std::string::npos) << c.what << ": " << message;
        }
    }
}

}  // namespace

namespace {

// A name cut to 15 characters can lose what tells samples apart for a reader of the chart
// ("dexamethasone 1µM" becomes "dexamethasone 1", read as 1 nM as easily as 1 µM): the
// note shows the export's name and the name kept, and that --rename gives one that fits.
TEST(CounterExport, ANameCutShowsWhatItBecameAndHowToRenameIt) {
    // "dexamethasone" has 13 letters, so with the blank and the 1 the 15 places are full, and the
    // unit µM is what gets lost. ctrl fits, so there is one note and not two.
    const auto parsed = parse("Sample,CPM\ndexamethasone 1\xC2\xB5M,5\nctrl,6\n");
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.value->notes.size(), 1u);
    const std::string& note = parsed.value->notes[0].what;
    EXPECT_NE(note.find("\"dexamethasone 1\xC2\xB5M\""), std::string::npos) << note;
    // The closing quote belongs to the search: without it the text would also be found at the
    // start of the full name, and the check would pass even if the kept name were not shown.
    EXPECT_NE(note.find("\"dexamethasone 1\""), std::string::npos) << note;
    EXPECT_NE(note.find("--rename"), std::string::npos) << note;
}

}  // namespace

namespace {

// A row table split at commas whose rows have more fields than the header: a spreadsheet of
// a decimal-comma locale that saved 512,5 between commas. Reading the header's columns of it
// would give 512, 498 and 1 without a word; the row is refused at its line, naming the
// decimal comma and --delimiter (or quoting) as the way out. An empty field after the last
// column (a trailing delimiter) is no fault.
TEST(CounterExport, MoreFieldsThanTheHeaderIsRefusedNotReadAsWholeCounts) {
    // The rows have one field too many, and the extra comma can be read as a decimal one. In the
    // second text the header has three columns, so the split 512,5 pushes the time into a fourth
    // field. In the third the first row is fine, so the check has to cover later rows too.
    const std::string refused[] = {
        "Name,CPM\nctrl,512,5\nctrl,498,7\ndex,2345,6\n",
        "Name,CPM,Time\nctrl,512,5,1\nctrl,498,7,1\n",
        "Name,CPM\nctrl,512\nctrl,1,5\n",
    };
    for (const std::string& text : refused) {
        const auto parsed = parse(text);
        // The streamed operands are evaluated only when the assertion fails, that is, when the
        // table was read and parsed.value can be dereferenced.
        ASSERT_FALSE(parsed.ok()) << text << names_and_counts(parsed.value->assay);
        const std::string message = vorn::describe(parsed.error);
        EXPECT_NE(message.find("decimal comma"), std::string::npos) << message;
        EXPECT_NE(message.find("--delimiter"), std::string::npos) << message;
    }
    EXPECT_EQ(vorn::describe(parse(refused[2]).error),
              "export.csv:3: \"ctrl,1,5\" has 3 fields under a header of 2: is \"1,5\" a number "
              "with a decimal comma, in a table split at commas? Save the export with semicolons "
              "or tabs between the columns (--delimiter names them, --decimal comma reads the "
              "commas), or put such numbers in quotes");
    // The delimiter at the end of a row makes a third field, but an empty one. It holds no part of
    // a number, so the rows are read without a note.
    const auto trailing = parse("Name,CPM\nctrl,512.5,\ndex,2345.6,\n");
    ASSERT_TRUE(trailing.ok());
    EXPECT_EQ(names_and_counts(trailing.value->assay), "ctrl=512.5 dex=2345.6 ");
    EXPECT_TRUE(trailing.value->notes.empty());
    // Extra fields that no decimal comma can have made (text, or --decimal point) are passed
    // over, with one note for the table at the first such row.
    const auto text_beyond = parse("Name,CPM\nctrl,512\nctrl,498,old\ndex,7,old\n");
    ASSERT_TRUE(text_beyond.ok());
    EXPECT_EQ(names_and_counts(text_beyond.value->assay), "ctrl=512 ctrl=498 dex=7 ");
    EXPECT_EQ(notes_of(*text_beyond.value),
              "3: \"ctrl,498,old\" has 3 fields under a header of 2: the fields beyond the "
              "header's are passed over (--delimiter names another delimiter)\n");
    ExportOptions point = with_blank_and_basal();
    // Once the user says that the mark is the point, the 5 after 512 can no longer be decimals,
    // and the row that was refused above is read as 512.
    point.decimal = ExportDecimal::kPoint;
    const auto said_point = parse("Name,CPM\nctrl,512,5\n", point);
    ASSERT_TRUE(said_point.ok()) << vorn::describe(said_point.error);
    EXPECT_EQ(names_and_counts(said_point.value->assay), "ctrl=512 ");
}

// A line with too few fields can be a footer or a row broken in two. The reader tells them apart
// by what follows: here the tables end at the footer, and the tables after these are refused
// because rows with counts come right after the short line.
TEST(CounterExport, AShortLineWithRowsAfterItIsABrokenRow) {
    // What follows these footers does not look like lost samples: nothing, an empty line, a
    // summary row, or lines without counts. In the last case five short lines lie between "End"
    // and b,2, so the row is too far away to count against the footer.
    const TableCase ended_quietly[] = {
        {"a footer at the end", "Name,CPM\na,1\nb,2\nEnd of run\n", "a=1 b=2 "},
        {"a footer, then a summary after an empty line",
         "Name,CPM\na,1\nEnd of run\n\nTotal,1\nOperator,x\n", "a=1 "},
        {"a footer and more lines without counts", "Name,CPM\na,1\nEnd\nUser,anna\nDate,x\n",
         "a=1 "},
        {"a footer, then a summary row", "Name,CPM\na,1\nEnd\nTotal,1\n", "a=1 "},
        {"full rows only after an empty line", "Name,CPM\na,1\nEnd\n\nb,2\n", "a=1 "},
        {"full rows only further on", "Name,CPM\na,1\nEnd\n1\n2\n3\n4\n5\nb,2\n", "a=1 "},
    };
    for (const TableCase& c : ended_quietly) {
        const auto parsed = parse(c.text);
        ASSERT_TRUE(parsed.ok()) << c.what << ": " << vorn::describe(parsed.error);
        EXPECT_EQ(names_and_counts(parsed.value->assay), c.samples) << c.what;
    }
    // In the first two cases a line end falls between the name TPA and its 200, and a CR on its
    // own is such a line end. Ending the table there would drop TPA and FSK unnoticed. The last
    // case has an ESC code in the name, which the message must show as an arrow so that it does
    // not act on the terminal.
    const RefusedCase refused[] = {
        {"a line break after the name", "Name,CPM\na,1\nTPA\n,200\nFSK,300\n",
         "export.csv:3: \"TPA\" has 1 field under a header of 2: the row is broken (a line "
         "break in it?) or short, and the rows after it would be lost; join or mend the row, or "
         "put an empty line after the table"},
        {"a bare CR in runs of blanks", "Name  CPM\na  1\nTPA\r  200\nFSK  300\n",
         "export.csv:3: \"TPA\" has 1 field under a header of 2: the row is broken (a line "
         "break in it?) or short, and the rows after it would be lost; join or mend the row, or "
         "put an empty line after the table"},
        {"a control code shown, not sent", "Name;CPM;X\na;1;x\nT\x1b[2J;5\nb;2;x\n",
         "export.csv:3: \"T\xE2\x86\x90[2J;5\" has 2 fields under a header of 3: the row is broken "
         "(a line "
         "break in it?) or short, and the rows after it would be lost; join or mend the row, or "
         "put an empty line after the table"},
    };
    for (const RefusedCase& c : refused) {
        const auto parsed = parse(c.text);
        ASSERT_FALSE(parsed.ok()) << c.what;
        EXPECT_EQ(vorn::describe(parsed.error), c.error) << c.what;
    }
}

}  // namespace
