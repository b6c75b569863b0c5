// Reading a counter's export: where the table is, how its fields and numbers are written,
// which names the samples get, and every way a table is refused (always naming the line).
#include "core/counter_export.h"

#include <gtest/gtest.h>

#include <string>

#include "core/decimal.h"
#include "core/results_format.h"

namespace {

using vorn::ExportDecimal;
using vorn::ExportDelimiter;
using vorn::ExportOptions;

ExportOptions with_blank_and_basal() {
    ExportOptions options;
    options.blank_cpm = 40.0;
    options.basal = "1";
    return options;
}

vorn::Parsed<vorn::CounterExport> parse(const std::string& text,
                                        const ExportOptions& options = with_blank_and_basal()) {
    return vorn::read_counter_export(text, "export.csv", options);
}

std::string names_and_counts(const vorn::Assay& assay) {
    std::string text;
    for (const vorn::Sample& sample : assay.samples) {
        text += sample.name + "=" + vorn::shortest_decimal(sample.initial_cpm) + " ";
    }
    return text;
}

struct TableCase {
    const char* what;
    std::string text;
    std::string samples;  // names_and_counts of the result
};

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
        {"limits kept", "Sample,CPM\nlow,0.000001\nhigh,220000\n", "low=0.000001 high=220000 "},
    };
    for (const TableCase& c : cases) {
        const auto parsed = parse(c.text);
        ASSERT_TRUE(parsed.ok()) << c.what << ": " << vorn::describe(parsed.error);
        EXPECT_EQ(names_and_counts(parsed.value->assay), c.samples) << c.what;
    }
}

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
         "export.csv:3: no header row with the counts column (CPM, "
         "CPMA, CCPM1 or CPM1)"},
        {"no rows", "Sample,CPM\n\n", "export.csv:2: the table has no rows with counts"},
        {"counts 0", "Sample,CPM\na,1\nb,0\n",
         "export.csv:3: the counts 0 are not above 0 and at most 220000"},
        {"negative counts", "Sample,CPM\na,-5\n",
         "export.csv:2: the counts -5 are not above 0 and at most 220000"},
        {"counts above 220000", "Sample,CPM\na,220000.5\n",
         "export.csv:2: the counts 220000.5 are not above 0 and at most 220000"},
        {"counts a results file would hold as 0", "Sample,CPM\na,0.0000001\n",
         "export.csv:2: the counts 0.0000001 are not above 0 and at most 220000"},
        {"not a number", "Sample,CPM\na,12a\n",
         "export.csv:2: the counts \"12a\" are not a number"},
        {"thousands separator", "Sample\tCPM\na\t1.234,5\n",
         "export.csv:2: the counts \"1.234,5\" are not a number (with a decimal comma)"},
        {"line after a quoted line break", "Sample,CPM\n\"a\nb\",1\nc,x\n",
         "export.csv:4: the counts \"x\" are not a number"},
        {"open quote", "Sample,CPM\n\"a,1\n", "export.csv:2: a quoted field is not closed"},
        {"101 samples", hundred_and_one, "export.csv:102: more than 100 samples"},
        {"a name that ends a list", "Sample,CPM\nENDHERE,5\n",
         "export.csv:2: a name beginning with ENDHER would end the sample list"},
    };
    for (const RefusedCase& c : cases) {
        const auto parsed = parse(c.text);
        ASSERT_FALSE(parsed.ok()) << c.what;
        EXPECT_EQ(vorn::describe(parsed.error), c.error) << c.what;
    }
    hundred_and_one.erase(hundred_and_one.rfind("s101"));
    const auto hundred = parse(hundred_and_one);
    ASSERT_TRUE(hundred.ok());
    EXPECT_EQ(hundred.value->assay.samples.size(), 100u);
}

TEST(CounterExport, DelimiterAndDecimalMarkGiven) {
    ExportOptions options = with_blank_and_basal();
    // Left to itself, the header's semicolon would make the fields.
    const std::string commas = "Sample;Well,CPM\nx;A1,1.5\n";
    EXPECT_FALSE(parse(commas, options).ok());
    options.delimiter = ExportDelimiter::kComma;
    auto parsed = parse(commas, options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    EXPECT_EQ(names_and_counts(parsed.value->assay), "S1=1.5 ");
    options.delimiter = ExportDelimiter::kSemicolon;
    options.decimal = ExportDecimal::kPoint;
    parsed = parse("Sample;CPM\na;1,5\n", options);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error), "export.csv:2: the counts \"1,5\" are not a number");
    options.decimal = ExportDecimal::kComma;
    options.delimiter = ExportDelimiter::kTab;
    parsed = parse("Sample\tCPM\na\t1,5\nb\t2\n", options);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(names_and_counts(parsed.value->assay), "a=1.5 b=2 ");
}

TEST(CounterExport, ColumnsGivenByName) {
    ExportOptions options = with_blank_and_basal();
    options.cpm_column = "cpmb";
    options.name_column = "Well";
    auto parsed = parse("Info CPM here\nWell;Sample;CPMA;CPMB\nA1;x;1;2\n", options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    EXPECT_EQ(names_and_counts(parsed.value->assay), "A1=2 ");
    options.name_column = "Nothing";
    parsed = parse("Sample;CPMB\nx;2\n", options);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error), "export.csv:1: the header has no column Nothing");
}

TEST(CounterExport, BlankFromItsRowsAndBasalByName) {
    ExportOptions options;
    options.blank_sample = "blank";
    options.basal = "ctrl";
    auto parsed = parse("Sample,CPM\nx,100\nblank,30\nctrl,200\nblank,50\nctrl,300\n", options);
    ASSERT_TRUE(parsed.ok()) << vorn::describe(parsed.error);
    const vorn::Assay& assay = parsed.value->assay;
    EXPECT_EQ(names_and_counts(assay), "x=100 ctrl=200 ctrl=300 ");
    EXPECT_EQ(assay.blank_cpm, 40.0);
    EXPECT_EQ(assay.basal_level, 2);  // the first sample named ctrl
    EXPECT_EQ(assay.cell_line, "?????");
    EXPECT_EQ(assay.target, "?????");

    options.blank_sample = "water";
    parsed = parse("Sample,CPM\nx,100\n", options);
    EXPECT_EQ(vorn::describe(parsed.error), "export.csv:1: no row is named water");
    options.blank_sample = "x";
    parsed = parse("Sample,CPM\nx,100\n", options);
    EXPECT_EQ(vorn::describe(parsed.error),
              "export.csv:1: the table has no samples besides the blank");
    options = with_blank_and_basal();
    options.basal = "tpa";
    parsed = parse("Sample,CPM\nx,100\n", options);
    EXPECT_EQ(vorn::describe(parsed.error), "export.csv:1: no sample is named tpa");
    options.basal = "3";
    parsed = parse("Sample,CPM\nx,100\ny,5\n", options);
    EXPECT_EQ(vorn::describe(parsed.error), "export.csv:1: --basal 3: there are 2 samples");
}

TEST(CounterExport, ProtocolGivesNamesHeaderAndBasalLevel) {
    vorn::Protocol protocol;
    protocol.cell_line = "COS-7";
    protocol.target = "pCAT3";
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
    EXPECT_EQ(parsed.value->assay.basal_level, 7);

    parsed = parse("SAMPLE\tCCPM1\nUnk_1\t40\nUnk_2\t200\n", options);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(vorn::describe(parsed.error),
              "export.csv:1: the protocol has 3 names but the table has 2 rows with counts");
}

TEST(CounterExport, NamesMadeFitWithANote) {
    const auto parsed = parse("Sample,CPM\na very long sample name,5\ncheck \xE2\x9C\x93,6\n");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(names_and_counts(parsed.value->assay), "a very long sam=5 check ?=6 ");
    ASSERT_EQ(parsed.value->notes.size(), 2u);
    EXPECT_EQ(parsed.value->notes[0].line, 2);
    EXPECT_EQ(parsed.value->notes[0].what, "the name cut to 15 characters");
    EXPECT_EQ(parsed.value->notes[1].line, 3);
    EXPECT_EQ(parsed.value->notes[1].what,
              "the name: 1 character(s) that code page 437 lacks became ?");
}

// What an import writes is what the full-screen program reads back.
TEST(CounterExport, AcceptedTablesWriteResultsFilesThatReadBack) {
    const auto parsed = parse("Sample;CPM\n  spaced name  ;1,25\nM\xFCller;220000\n");
    ASSERT_TRUE(parsed.ok());
    const vorn::Assay& assay = parsed.value->assay;
    const auto again = vorn::read_results_file(vorn::write_results_file(assay, "X.VRF"), "X.VRF");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again.value, assay);
}

}  // namespace
