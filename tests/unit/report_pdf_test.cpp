// The typeset report read back with poppler: the report's lines on the page, a long table
// continued under its heading, the paper, the font, the metadata and the chart's page.
#include "reports/report_pdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fold_calculation.h"
#include "pdf_tools.h"
#include "support/harness.h"

namespace {

vorn::Assay sample_list(int samples) {
    vorn::Assay assay;
    assay.cell_line = "HeLa";
    assay.target = "CMV-CAT";
    assay.blank_cpm = 40.0;
    assay.basal_level = 1;
    for (int i = 1; i <= samples; ++i) {
        assay.samples.push_back({"clone " + std::to_string(i), 100.0 + i});
    }
    return assay;
}

vorn::ReportLines lines_for(const vorn::Assay& assay) {
    return vorn::report_lines(assay, vorn::calculate_folds(assay, vorn::Settings{}), "ASSAY1.VRF");
}

const vorn::PdfInfo kInfo{"ASSAY1.VRF", "vorn 9.8.7", "2026-12-24T18:30:05Z"};

class ReportPdfTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        if (!poppler_installed()) {
            GTEST_SKIP() << "poppler-utils is not installed";
        }
    }

    // Typesets the reports into report.pdf and gives its path.
    std::string typeset(const std::vector<vorn::TypesetReport>& reports,
                        const PaperSize& paper = kPaperA4) {
        const std::string pdf = vorn::report_pdf(reports, paper, kInfo);
        EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
        write_file("report.pdf", pdf);
        return directory + "/report.pdf";
    }
};

TEST(ReportLines, JoinedTheyAreTheReportsText) {
    for (const int samples : {0, 4, 100}) {
        const vorn::Assay assay = sample_list(samples);
        const vorn::FoldResults results = vorn::calculate_folds(assay, vorn::Settings{});
        const vorn::ReportLines lines = vorn::report_lines(assay, results, "ASSAY1.VRF");
        std::string joined;
        for (const auto* part : {&lines.opening, &lines.heading, &lines.rows}) {
            for (const std::string& line : *part) {
                joined += line + "\n";
            }
        }
        joined += lines.closing;
        EXPECT_EQ(joined, vorn::report_text(assay, results, "ASSAY1.VRF")) << samples;
        EXPECT_EQ(lines.opening.size(), 8u);
        EXPECT_EQ(lines.heading.size(), 2u);
        EXPECT_EQ(lines.rows.size(), static_cast<std::size_t>(samples));
    }
}

TEST_F(ReportPdfTest, OnePageHoldsTheReportsLinesInTheirColumns) {
    const vorn::ReportLines lines = lines_for(sample_list(4));
    const std::string path = typeset({{lines, {}, {}}});
    EXPECT_EQ(pdf_info(path, "Pages"), "1");
    const std::string text = pdf_text(path);
    std::vector<std::string> expected;
    for (const auto* part : {&lines.opening, &lines.heading, &lines.rows}) {
        for (const std::string& line : trimmed_cp437_lines(*part)) {
            expected.push_back(line);
        }
    }
    expected.push_back(trimmed_cp437_lines({lines.closing})[0]);
    EXPECT_EQ(single_spaced(trimmed_lines(text)), single_spaced(expected)) << text;
    // The columns are the raw report's: a sample line as the printer prints it, less the
    // margin the whole page shares (the title box's one blank).
    EXPECT_NE(
        text.find("\n     1. clone 1            101.00      126.25        76.25        1.00\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\u2554" + std::string() + "\u2550"), std::string::npos);  // ╔═
}

TEST_F(ReportPdfTest, TheFontIsDejaVuSansMonoEmbedded) {
    const std::string path = typeset({{lines_for(sample_list(4)), {}, {}}});
    const std::string fonts = tool_output("pdffonts '" + path + "'");
    EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
    for (const std::string& line : trimmed_lines(fonts)) {
        if (line.find("DejaVu") != std::string::npos) {
            EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << line;  // embedded
        }
    }
}

TEST_F(ReportPdfTest, MetadataNamesTitleCreatorAndDate) {
    const std::string path = typeset({{lines_for(sample_list(4)), {}, {}}});
    EXPECT_EQ(pdf_info(path, "Title"), "ASSAY1.VRF");
    EXPECT_EQ(pdf_info(path, "Creator"), "vorn 9.8.7");
    EXPECT_EQ(pdf_info(path, "CreationDate"), "2026-12-24T18:30:05Z");
}

// 100 samples do not fit one page on any paper: the table goes on on the next page under
// its heading again, and every row is there once, in order, on the paper asked for.
struct PaperCase {
    const char* name;
    PaperSize paper;
    const char* pdfinfo_size;
};

class ReportPdfPaperTest : public ReportPdfTest, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(ReportPdfPaperTest, LongTableContinuesUnderItsHeading) {
    const vorn::ReportLines lines = lines_for(sample_list(100));
    const std::string path = typeset({{lines, {}, {}}}, GetParam().paper);
    EXPECT_EQ(pdf_info(path, "Page size").substr(0, std::string(GetParam().pdfinfo_size).size()),
              GetParam().pdfinfo_size);
    const int pages = std::stoi(pdf_info(path, "Pages"));
    ASSERT_GE(pages, 2);
    const std::vector<std::string> heading = trimmed_cp437_lines(lines.heading);
    const std::vector<std::string> rows = trimmed_cp437_lines(lines.rows);
    std::vector<std::string> rows_found;
    for (int page = 1; page <= pages; ++page) {
        const std::vector<std::string> text = trimmed_lines(pdf_text(path, page));
        const std::size_t heading_at = page == 1 ? 6 : 0;  // after the box and the header
        ASSERT_GT(text.size(), heading_at + 2) << "page " << page;
        EXPECT_EQ(text[heading_at], heading[0]) << "page " << page;
        EXPECT_EQ(text[heading_at + 1], heading[1]) << "page " << page;
        const std::size_t last = page == pages ? text.size() - 1 : text.size();
        rows_found.insert(rows_found.end(), text.begin() + heading_at + 2, text.begin() + last);
        // The rule under the heading, and the closing rule only at the very end.
        if (page == pages) {
            EXPECT_EQ(text.back(), trimmed_cp437_lines({lines.closing})[0]);
        }
    }
    EXPECT_EQ(rows_found, rows);
}

INSTANTIATE_TEST_SUITE_P(
    Papers, ReportPdfPaperTest,
    ::testing::Values(PaperCase{"A4", kPaperA4, "595.276 x 841.89 pts (A4)"},
                      PaperCase{"Letter", PaperSize{612.0, 792.0}, "612 x 792 pts (letter)"},
                      PaperCase{"A5", PaperSize{419.528, 595.276}, "419.528 x 595.276 pts"}),
    [](const ::testing::TestParamInfo<PaperCase>& paper_case) {
        return std::string(paper_case.param.name);
    });

const char kChart[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='640' height='400' viewBox='0 0 640 400'>"
    "<rect x='40' y='40' width='560' height='320' fill='#1f77b4'/>"
    "<text x='320' y='30' font-family='DejaVu Sans' font-size='16'>Chart of ASSAY1</text>"
    "</svg>";

TEST_F(ReportPdfTest, EachFileFromANewPageAndItsChartOnAPageOfItsOwn) {
    vorn::ReportLines second = lines_for(sample_list(3));
    second.opening[2] = "second file";
    const std::string path = typeset(
        {{lines_for(sample_list(4)), "the note under the table", kChart}, {second, {}, kChart}});
    ASSERT_EQ(pdf_info(path, "Pages"), "4");
    EXPECT_NE(pdf_text(path, 1).find("ASSAY1.VRF"), std::string::npos);
    EXPECT_EQ(trimmed_lines(pdf_text(path, 1)).back(), "the note under the table");
    EXPECT_NE(pdf_text(path, 2).find("Chart of ASSAY1"), std::string::npos);
    EXPECT_EQ(trimmed_lines(pdf_text(path, 3))[1], "second file");
    EXPECT_NE(pdf_text(path, 4).find("Chart of ASSAY1"), std::string::npos);
    // The chart's blue box, drawn across the page's width.
    EXPECT_GT(ink_on_page(path, 2), 0.2);
    EXPECT_LT(ink_on_page(path, 1), 0.2);
}

// A chart of its width and height, in pixels, that fills its drawing.
std::string chart_of_size(int width, int height) {
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + w + "' height='" + h +
           "' viewBox='0 0 " + w + " " + h + "'><rect width='" + w + "' height='" + h +
           "' fill='#1f77b4'/></svg>";
}

// What pdfinfo says of one page's size ("595.276 x 841.89 pts (A4)").
std::string page_size(const std::string& path, int page) {
    const std::string number = std::to_string(page);
    const std::string info =
        tool_output("pdfinfo -f " + number + " -l " + number + " '" + path + "'");
    const std::size_t field = info.find(" size:");
    if (field == std::string::npos) {
        return "";
    }
    const std::size_t value = info.find_first_not_of(' ', field + 6);
    return info.substr(value, info.find('\n', value) - value);
}

struct ChartPageCase {
    const char* name;
    int width;
    int height;
    bool turned;       // the chart's page is landscape
    double least_ink;  // of the chart's page: more than a portrait page would hold
};

class ReportPdfChartPageTest : public ReportPdfTest,
                               public ::testing::WithParamInterface<ChartPageCase> {};

// A chart of many groups is far wider than tall: across a portrait page its labels would
// be a few points high, so its page is turned to landscape, where it is drawn a quarter
// larger or more; the next file's report is on an upright page again.
TEST_P(ReportPdfChartPageTest, AWideChartGetsALandscapePage) {
    const std::string chart = chart_of_size(GetParam().width, GetParam().height);
    const std::string path =
        typeset({{lines_for(sample_list(4)), {}, chart}, {lines_for(sample_list(3)), {}, {}}});
    ASSERT_EQ(pdf_info(path, "Pages"), "3");
    const std::string upright = "595.276 x 841.89 pts (A4)";
    EXPECT_EQ(page_size(path, 1), upright);
    EXPECT_EQ(page_size(path, 2), GetParam().turned ? "841.89 x 595.276 pts (A4)" : upright);
    EXPECT_EQ(page_size(path, 3), upright);
    EXPECT_GT(ink_on_page(path, 2), GetParam().least_ink);
}

INSTANTIATE_TEST_SUITE_P(Charts, ReportPdfChartPageTest,
                         ::testing::Values(ChartPageCase{"ThreeGroups", 480, 453, false, 0.4},
                                           ChartPageCase{"Square", 600, 600, false, 0.4},
                                           ChartPageCase{"FortyNineGroups", 1874, 512, true, 0.3},
                                           ChartPageCase{"SampleChartOfAHundred", 3638, 485, true,
                                                         0.15}),
                         [](const ::testing::TestParamInfo<ChartPageCase>& chart_case) {
                             return std::string(chart_case.param.name);
                         });

TEST_F(ReportPdfTest, AChartThatIsNoSvgGivesNoDocument) {
    EXPECT_EQ(vorn::report_pdf({{lines_for(sample_list(4)), {}, "<svg"}}, kPaperA4, kInfo), "");
}

}  // namespace
