// vorn chart: the SVG's bars, error bars, texts and axis, and the file rendered by
// rsvg-convert as a browser would draw it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "command_runner.h"

namespace {

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// ctrl twice, "clone <5>" and "R&D" twice each, one "single"; basal entry 1.
vorn::Assay chart_assay() {
    vorn::Assay assay;
    assay.cell_line = "HeLa S3";
    assay.target = "pCAT<3>";
    assay.blank_cpm = 40.0;
    assay.basal_level = 1;
    assay.samples = {{"ctrl", 200}, {"ctrl", 240}, {"clone <5>", 680}, {"clone <5>", 840},
                     {"R&D", 120},  {"R&D", 130},  {"single", 400}};
    return assay;
}

class ChartCommandTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        write_results("CHART.VRF", chart_assay());
    }
    std::string chart(const std::vector<std::string>& options) {
        std::vector<std::string> arguments = {"chart"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {"-o", "fold.svg", "CHART.VRF"});
        const CommandRun run = run_vorn(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        return read_file("fold.svg");
    }
};

TEST_F(ChartCommandTest, OneBarPerSampleWithEscapedTexts) {
    const std::string svg = chart({});
    EXPECT_EQ(svg.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "), 0u);
    EXPECT_EQ(count_of(svg, "<rect class=\"bar\""), 7u);
    EXPECT_EQ(count_of(svg, "class=\"error\""), 0u);
    EXPECT_NE(svg.find(">HeLa S3 \u00B7 pCAT&lt;3&gt;</text>"), std::string::npos);
    EXPECT_NE(svg.find(">fold over entry 1, ctrl</text>"), std::string::npos);
    EXPECT_NE(svg.find(">clone &lt;5&gt;</text>"), std::string::npos);
    EXPECT_NE(svg.find(">R&amp;D</text>"), std::string::npos);
    EXPECT_EQ(svg.find("<5>"), std::string::npos);
    EXPECT_NE(svg.find("toluene 500 \u00B5l added, 400 \u00B5l removed (built-in)"),
              std::string::npos);
    EXPECT_EQ(count_of(svg, "class=\"fold-1\""), 1u);
    // Self-contained: nothing to run and nothing to fetch.
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_EQ(svg.find("href"), std::string::npos);
    // The y axis has ticks from 0 up past the highest fold (840 x 1.25 - 50 over 200: 5).
    EXPECT_NE(svg.find(">0</text>"), std::string::npos);
    EXPECT_NE(svg.find(">6</text>"), std::string::npos);
}

TEST_F(ChartCommandTest, SummaryHasErrorBarsForGroupsWithASpread) {
    const std::string svg = chart({"--summary", "--added", "600", "--removed", "300"});
    EXPECT_EQ(count_of(svg, "<rect class=\"bar\""), 4u);
    // "single" has no spread of its own, but its fold carries the basal group's.
    EXPECT_EQ(count_of(svg, "<path class=\"error\""), 4u);
    EXPECT_NE(svg.find("toluene 600 \u00B5l added, 300 \u00B5l removed (--added/--removed)"),
              std::string::npos);
}

TEST_F(ChartCommandTest, NamesThatDoNotFitAreTurned) {
    EXPECT_EQ(count_of(chart({"--summary"}), "rotate(-90)\">"), 1u);  // the y label alone
    vorn::Assay crowded = chart_assay();
    for (int i = 0; i < 40; ++i) {
        crowded.samples.push_back({"sample " + std::to_string(i), 300.0});
    }
    write_results("CHART.VRF", crowded);
    const std::string svg = chart({});
    EXPECT_EQ(count_of(svg, "<text class=\"name\""), 47u);
    EXPECT_EQ(count_of(svg, "rotate(-90)\">"), 48u);
}

TEST_F(ChartCommandTest, RendersInRsvgConvert) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
    }
    const std::string svg = chart({"--summary"});
    std::smatch size;
    ASSERT_TRUE(std::regex_search(svg, size, std::regex("width=\"(\\d+)\" height=\"(\\d+)\"")));
    ASSERT_EQ(std::system("rsvg-convert -o fold.png fold.svg 2>rsvg.err"), 0)
        << read_file("rsvg.err");
    const std::string png = read_file("fold.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    const auto big_endian = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(std::to_string(big_endian(16)), size[1].str());
    EXPECT_EQ(std::to_string(big_endian(20)), size[2].str());
    EXPECT_EQ(read_file("rsvg.err"), "");
}

TEST_F(ChartCommandTest, ChartNeedsItsOutputAndOneResultsFile) {
    EXPECT_EQ(run_vorn({"chart", "CHART.VRF"}).status, 64);
    EXPECT_EQ(run_vorn({"chart", "-o", "x.svg"}).status, 64);
    EXPECT_EQ(run_vorn({"chart", "-o", "x.svg", "none.vrf"}).status, 66);
    EXPECT_FALSE(file_present("x.svg"));
}

}  // namespace
