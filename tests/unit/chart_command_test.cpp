// vorn chart: the SVG's bars, error bars, dots, texts and axis, the experiment's chart, and
// the PNG and PDF drawn from the SVG.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "command_runner.h"
#include "svg_reading.h"

namespace {

// The search resumes one character past each hit, so overlapping occurrences count too: "aa" is
// found twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The texts of every element of the class, each followed by `between`.
std::string all_texts(const SvgDocument& svg, const std::string& css_class,
                      const std::string& between = "\n") {
    // `between` also follows the last text, so a single text "a" gives "a\n", and no element of
    // the class gives an empty string.
    std::string text;
    for (xmlNode* element : svg.with_class(css_class)) {
        text += SvgDocument::text_of(element) + between;
    }
    return text;
}

// ctrl twice, "clone <5>" and "R&D" twice each, one "single"; basal entry 1.
vorn::Assay chart_assay() {
    vorn::Assay assay;
    assay.cell_line = "HeLa S3";
    assay.target = "pCAT<3>";
    // With the built-in volumes a count is scaled by 500 / 400 = 1.25 and the blank becomes 50, so
    // entry 1's net count is 200 x 1.25 - 50 = 200. The expected folds in the tests below follow
    // from this, so changing the blank or a count moves them all.
    assay.blank_cpm = 40.0;
    // Entries are numbered from 1: this is the first ctrl sample, not the second.
    assay.basal_level = 1;
    // The names carry the three characters that must be escaped in SVG text, and "single" is the
    // group without a replicate.
    assay.samples = {{"ctrl", 200}, {"ctrl", 240}, {"clone <5>", 680}, {"clone <5>", 840},
                     {"R&D", 120},  {"R&D", 130},  {"single", 400}};
    return assay;
}

// Gives every test a CHART.VRF to draw from. A test that needs other samples writes its own
// results over that file before it calls `chart`.
class ChartCommandTest : public VornTest {
  protected:
    void SetUp() override {
        VornTest::SetUp();
        write_results("CHART.VRF", chart_assay());
    }
    // Runs the command with the options placed before the output and the input, and returns the
    // SVG it wrote. The file fold.svg stays behind for tests that pass it on to another program.
    // The checks are EXPECTs because a function that returns a value cannot use ASSERT, so after a
    // failed run the caller still continues.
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
    // A position of 0 means that the file begins with the declaration, with nothing in front of
    // it.
    EXPECT_EQ(svg.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "), 0u);
    // Without --summary samples of the same name are not pooled: seven samples give seven bars,
    // and no bar has a spread to show.
    EXPECT_EQ(count_of(svg, "<rect class=\"bar\""), 7u);
    EXPECT_EQ(count_of(svg, "class=\"error\""), 0u);
    EXPECT_NE(svg.find(">HeLa S3 \u00B7 pCAT&lt;3&gt;</text>"), std::string::npos);
    EXPECT_NE(svg.find(">fold over entry 1, ctrl</text>"), std::string::npos);
    EXPECT_NE(svg.find(">clone &lt;5&gt;</text>"), std::string::npos);
    EXPECT_NE(svg.find(">R&amp;D</text>"), std::string::npos);
    // The name must be escaped wherever it occurs, not just in its label; one raw "<5>" would
    // break the XML.
    EXPECT_EQ(svg.find("<5>"), std::string::npos);
    EXPECT_NE(svg.find("toluene 500 \u00B5l added, 400 \u00B5l removed (built-in)"),
              std::string::npos);
    // The reference line at a fold of 1 is drawn once for the whole chart, not once per bar.
    EXPECT_EQ(count_of(svg, "class=\"fold-1\""), 1u);
    // Self-contained: nothing to run and nothing to fetch.
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_EQ(svg.find("href"), std::string::npos);
    // The y axis has ticks from 0 up past the highest fold (840 x 1.25 - 50 over 200: 5).
    EXPECT_NE(svg.find(">0</text>"), std::string::npos);
    // The highest fold is 5, so the tick at 6 shows that the axis ends above the tallest bar
    // instead of level with it.
    EXPECT_NE(svg.find(">6</text>"), std::string::npos);
}

TEST_F(ChartCommandTest, SummaryHasErrorBarsForGroupsWithASpread) {
    // These volumes double the counts (600 / 300 = 2) where the built-in ones scale them by 1.25.
    // The footnote must give both the volumes used and where they came from.
    const std::string svg = chart({"--summary", "--added", "600", "--removed", "300"});
    EXPECT_EQ(count_of(svg, "<rect class=\"bar\""), 4u);
    // "single" has no spread of its own, but its fold carries the basal group's.
    EXPECT_EQ(count_of(svg, "<path class=\"error\""), 4u);
    EXPECT_NE(svg.find("toluene 600 \u00B5l added, 300 \u00B5l removed (--added/--removed)"),
              std::string::npos);
}

TEST_F(ChartCommandTest, NamesThatDoNotFitAreTurned) {
    // Four names fit side by side and stay level. The closing quote and bracket in the searched
    // text tie the match to the end of a start tag.
    EXPECT_EQ(count_of(chart({"--summary"}), "rotate(-90)\">"), 1u);  // the y label alone
    vorn::Assay crowded = chart_assay();
    for (int i = 0; i < 40; ++i) {
        crowded.samples.push_back({"sample " + std::to_string(i), 300.0});
    }
    // Replaces the fixture's file, which `chart` reads by its fixed name.
    write_results("CHART.VRF", crowded);
    const std::string svg = chart({});
    EXPECT_EQ(count_of(svg, "<text class=\"name\""), 47u);
    // The 7 + 40 names are turned together, not just the long ones, and the y label makes 48.
    EXPECT_EQ(count_of(svg, "rotate(-90)\">"), 48u);
}

TEST_F(ChartCommandTest, RendersInRsvgConvert) {
    // The shell looks the program up and its output is discarded. Anything but 0 means it was not
    // found, and the skip ends the test there.
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
    }
    // The run also leaves fold.svg on disk, and that file is what gets converted. The returned
    // text serves to read the size, and it must outlive `size`, whose matches point into it.
    const std::string svg = chart({"--summary"});
    std::smatch size;
    ASSERT_TRUE(std::regex_search(svg, size, std::regex("width=\"(\\d+)\" height=\"(\\d+)\"")));
    // Error output goes to a file so that it can be shown when the conversion fails and checked at
    // the end when it succeeds: a mere warning fails the test too.
    ASSERT_EQ(std::system("rsvg-convert -o fold.png fold.svg 2>rsvg.err"), 0)
        << read_file("rsvg.err");
    const std::string png = read_file("fold.png");
    // A PNG starts with 8 bytes of signature, then 4 of length and 4 of chunk type, then width and
    // height of 4 bytes each. More than 24 bytes therefore makes the reads at 16 and 20 valid.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    // PNG stores numbers with the highest byte first: 00 00 03 20 is 3 x 256 + 32 = 800. The casts
    // keep bytes from 0x80 up from turning negative where char is signed.
    const auto big_endian = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    // The numbers are compared as text because the regex captured digits. One SVG unit must become
    // one pixel.
    EXPECT_EQ(std::to_string(big_endian(16)), size[1].str());
    EXPECT_EQ(std::to_string(big_endian(20)), size[2].str());
    EXPECT_EQ(read_file("rsvg.err"), "");
}

TEST_F(ChartCommandTest, SummaryShowsTheReplicatesAsDotsWithTheirNumber) {
    const SvgDocument svg(chart({"--summary"}));
    const std::vector<xmlNode*> groups = svg.with_class("group");
    ASSERT_EQ(groups.size(), 4u);
    // The groups come in the order in which their names first appear among the samples: ctrl,
    // clone <5>, R&D, single.
    const std::vector<std::size_t> replicates = {2, 2, 2, 1};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(svg.with_class("point", groups[i]).size(), replicates[i]);
        // `at` throws if the group has no such element, which fails the test with a message where
        // [0] would be undefined behaviour.
        EXPECT_EQ(SvgDocument::text_of(svg.with_class("n", groups[i]).at(0)),
                  "n = " + std::to_string(replicates[i]));
    }
    // The group that holds the basal entry is marked as basal, here the first one.
    EXPECT_EQ(SvgDocument::attribute(svg.with_class("bar", groups[0]).at(0), "data-basal"), "true");
    // ctrl's replicates (200 and 240 counts: net 200 and 250) over their mean of 225.
    std::vector<std::string> ctrl;
    for (xmlNode* dot : svg.with_class("point", groups[0])) {
        ctrl.push_back(SvgDocument::text_of(dot));
    }
    // In a summary the folds are taken over the basal group's mean, not over entry 1: 200 / 225 =
    // 0.889 and 250 / 225 = 1.11. Over entry 1 they would be 1 and 1.25.
    EXPECT_EQ(ctrl, (std::vector<std::string>{"ctrl: 0.889", "ctrl: 1.11"}));
}

TEST_F(ChartCommandTest, NormalisedChartsCompareActivitiesPerNormaliser) {
    // ctrl's net counts 200 and 250 over 1 and 1.25, clone <5>'s 800 and 1000 over 2 and 2.5:
    // 200 each, and 400 each, a fold of 2 in every replicate.
    write_file("bgal.csv", "entry,value\n1,1\n2,1.25\n3,2\n4,2.5\n5,1\n6,1\n7,1\n");
    const SvgDocument summary(chart({"--summary", "--normalise", "bgal.csv"}));
    xmlNode* clone = summary.with_class("group").at(1);
    // The text is read through the XML parser, so the name appears with its real brackets and not
    // as the escaped form in the file.
    EXPECT_EQ(SvgDocument::text_of(summary.with_class("bar", clone).at(0)), "clone <5>: 2.00");
    std::vector<std::string> dots;
    for (xmlNode* dot : summary.with_class("point", clone)) {
        dots.push_back(SvgDocument::text_of(dot));
    }
    // Both replicates agree after normalising, 800 / 2 and 1000 / 2.5 being 400 each. Without the
    // table their folds would differ.
    EXPECT_EQ(dots, (std::vector<std::string>{"clone <5>: 2", "clone <5>: 2"}));
    // The footnote's lines, joined again.
    EXPECT_NE(all_texts(summary, "note", " ")
                  .find("CHART.VRF, toluene 500 \u00B5l added, 400 \u00B5l removed (built-in), "
                        "normalised by bgal.csv"),
              std::string::npos);
    // The other spelling of the option must work as well, here on the chart with one bar per
    // sample.
    const SvgDocument samples(chart({"--normalize", "bgal.csv"}));
    std::vector<std::string> bars;
    for (xmlNode* bar : samples.with_class("bar")) {
        bars.push_back(SvgDocument::text_of(bar));
    }
    // The second ctrl has 250 / 1.25 = 200, equal to entry 1. Had the normaliser been ignored, its
    // fold would be 1.25, and the second clone's 5 instead of 2.
    EXPECT_EQ(bars[1], "ctrl: 1.00");
    EXPECT_EQ(bars[3], "clone <5>: 2.00");
    // A sample the table leaves out: the table's line is named, nothing is written.
    write_file("bgal.csv", "entry,value\n1,1\n2,1.25\n");
    // The output has a name of its own because fold.svg already exists from the charts above and
    // could not prove that nothing was written.
    const CommandRun faulty =
        run_vorn({"chart", "--normalise", "bgal.csv", "-o", "other.svg", "CHART.VRF"});
    EXPECT_EQ(faulty.status, 65);
    EXPECT_NE(faulty.err.find("bgal.csv:"), std::string::npos) << faulty.err;
    EXPECT_FALSE(file_present("other.svg"));
}

TEST_F(ChartCommandTest, ChartNeedsItsOutputAndOneResultsFile) {
    // The statuses tell the causes apart: 64 for a wrong command line, here a missing output or
    // results file, and 66 for a results file that cannot be found.
    EXPECT_EQ(run_vorn({"chart", "CHART.VRF"}).status, 64);
    EXPECT_EQ(run_vorn({"chart", "-o", "x.svg"}).status, 64);
    EXPECT_EQ(run_vorn({"chart", "-o", "x.svg", "none.vrf"}).status, 66);
    EXPECT_FALSE(file_present("x.svg"));
    // Two results files are accepted with --experiment alone; a plain chart takes exactly one.
    EXPECT_EQ(run_vorn({"chart", "-o", "x.svg", "CHART.VRF", "CHART.VRF"}).status, 64);
}

TEST_F(ChartCommandTest, RefusesWhatItCannotDraw) {
    const CommandRun jpeg = run_vorn({"chart", "-o", "fold.jpg", "CHART.VRF"});
    EXPECT_EQ(jpeg.status, 64);
    // The whole message is compared, so a change of its wording or a second line on the error
    // output fails here.
    EXPECT_EQ(jpeg.err, "vorn: fold.jpg: a chart is written as .svg, .png or .pdf\n");
    EXPECT_FALSE(file_present("fold.jpg"));
    // Each set of options is refused as a usage error: --error without --experiment, --experiment
    // with --summary, sizes out of range, sizes not written in plain decimal digits, and a spread
    // that the experiment's chart does not offer. The first element names its type so that the
    // type of the whole list can be deduced from it.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--error", "sd"},
                                                    {"--experiment", "--summary"},
                                                    {"--width", "99"},
                                                    {"--height", "8001"},
                                                    {"--width", "0x320"},
                                                    {"--height", "4e2"},
                                                    {"--experiment", "--error", "range"}}) {
        std::vector<std::string> arguments = {"chart"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {"-o", "x.png", "CHART.VRF"});
        EXPECT_EQ(run_vorn(arguments).status, 64) << options[0];
    }
    // One check after the loop covers all the cases, since they share the output name.
    EXPECT_FALSE(file_present("x.png"));
    // A leading zero means nothing: 0100 is a hundred pixels, not octal 64.
    ASSERT_EQ(run_vorn({"chart", "--width", "0100", "-o", "x.svg", "CHART.VRF"}).status, 0);
    EXPECT_NE(read_file("x.svg").find("width=\"100\""), std::string::npos);
}

// Three independent experiments with ctrl (basal) and dex in each, fsk in two: net counts
// 200 for ctrl everywhere, so that dex's folds are 4, 4.1 and 3.9 and fsk's 1.5 and 0.8.
class ExperimentChartTest : public ChartCommandTest {
  protected:
    void SetUp() override {
        // Writes CHART.VRF too, which the experiment tests do not read.
        ChartCommandTest::SetUp();
        // The arguments are raw counts. For A, dex is 680 x 1.25 - 50 = 800 net and fsk 280 x 1.25
        // - 50 = 300, over ctrl's 200: folds 4 and 1.5. In B they are 820 and 160, so 4.1 and 0.8;
        // in C dex has 780, so 3.9.
        write_experiment("A.VRF", 680, 280);
        write_experiment("B.VRF", 696, 168);
        write_experiment("C.VRF", 664, 0);
    }
    void write_experiment(const std::string& name, double dex, double fsk) {
        // Keeps the blank and the basal entry of the shared assay and replaces the samples, so
        // entry 1 must stay a ctrl.
        vorn::Assay assay = chart_assay();
        // The replicates are equal, so whatever spread the chart shows comes from between the
        // experiments and not from within one.
        assay.samples = {{"ctrl", 200}, {"ctrl", 200}, {"dex", dex}, {"dex", dex}};
        // A count of 0 leaves the group out altogether, which is how C.VRF comes to have four
        // samples instead of six.
        if (fsk > 0) {
            assay.samples.push_back({"fsk", fsk});
            assay.samples.push_back({"fsk", fsk});
        }
        write_results(name, assay);
    }
    // Returns the run unchecked, so that tests of refusals can use it too. The ending of `output`
    // chooses the format, and the order A, B, C is the order of the dots in a group.
    CommandRun experiment_chart(const std::vector<std::string>& options,
                                const std::string& output) {
        std::vector<std::string> arguments = {"chart", "--experiment"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {"-o", output, "A.VRF", "B.VRF", "C.VRF"});
        return run_vorn(arguments);
    }
};

TEST_F(ExperimentChartTest, OneBarPerGroupWithEachExperimentCountAndStars) {
    const CommandRun run = experiment_chart({}, "exp.svg");
    ASSERT_EQ(run.status, 0) << run.err;
    const SvgDocument svg(read_file("exp.svg"));
    // Asserted before the queries, because the elements they look for exist only in a document
    // that could be parsed.
    ASSERT_TRUE(svg.well_formed());
    const std::vector<xmlNode*> groups = svg.with_class("group");
    ASSERT_EQ(groups.size(), 3u);
    const std::vector<std::string> names = {"ctrl", "dex", "fsk"};
    const std::vector<std::size_t> experiments = {3, 3, 2};
    // dex: log2 folds 2, 2.036, 1.963, p about 1e-4, twice that after Holm; fsk: p 0.8.
    const std::vector<std::string> stars = {"", "***", "ns"};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(SvgDocument::text_of(svg.with_class("name", groups[i]).at(0)), names[i]);
        EXPECT_EQ(svg.with_class("point", groups[i]).size(), experiments[i]);
        EXPECT_EQ(SvgDocument::text_of(svg.with_class("n", groups[i]).at(0)),
                  "n = " + std::to_string(experiments[i]));
        const std::vector<xmlNode*> significance = svg.with_class("significance", groups[i]);
        // The basal group is not tested against itself and has no significance element, which is
        // read here as an empty text.
        EXPECT_EQ(significance.empty() ? "" : SvgDocument::text_of(significance[0]), stars[i]);
    }
    // The bar at the mean fold, the error bar its SEM; ctrl's folds are all 1: no spread.
    EXPECT_EQ(SvgDocument::text_of(svg.with_class("bar", groups[1]).at(0)), "dex: 4.00");
    EXPECT_TRUE(svg.with_class("error", groups[0]).empty());
    EXPECT_EQ(svg.with_class("error", groups[1]).size(), 1u);
    // The lines are joined by newlines, so each phrase below must stand unbroken on one line.
    // Tests of phrases that may wrap join the lines with a space instead.
    const std::string notes = all_texts(svg, "note");
    EXPECT_NE(notes.find("3 experiments: A.VRF, B.VRF, C.VRF"), std::string::npos) << notes;
    EXPECT_NE(notes.find("error bars: \u00B1 SEM of the folds"), std::string::npos) << notes;
    EXPECT_NE(notes.find("* p < 0.05, ** p < 0.01, *** p < 0.001"), std::string::npos) << notes;
    // Two comparisons are made, dex and fsk against ctrl; the basal group does not count.
    EXPECT_NE(notes.find("Holm-adjusted over 2 groups"), std::string::npos) << notes;
    // The newline is the one added after each text, so this also proves that there is a single y
    // label.
    EXPECT_EQ(all_texts(svg, "y-label"), "fold over ctrl\n");
}

TEST_F(ExperimentChartTest, LogAxisShowsTheGeometricMeanWithItsInterval) {
    // No spread is named: with --log the bars change to the geometric mean and the error bars to
    // its confidence interval by themselves.
    ASSERT_EQ(experiment_chart({"--log"}, "exp.svg").status, 0);
    const SvgDocument svg(read_file("exp.svg"));
    EXPECT_NE(all_texts(svg, "note")
                  .find("bars: geometric mean fold; error bars: its 95 % "
                        "confidence interval"),
              std::string::npos);
    // fsk's interval of two experiments (t = 12.7) reaches from 1/52 to 62: every second
    // power of 2 has a label.
    EXPECT_EQ(all_texts(svg, "tick-label"), "1/64\n1/16\n0.25\n1\n4\n16\n64\n");
    // The interval of a geometric mean is wider above it than below on a linear scale, and
    // the same on the log axis.
    const std::vector<xmlNode*> groups = svg.with_class("group");
    xmlNode* bar = svg.with_class("bar", groups[1]).at(0);
    // A rectangle's y is its upper edge. As dex's fold lies above 1, that edge is where its mean
    // is drawn.
    const double top = SvgDocument::number(bar, "y");
    const std::string d = SvgDocument::attribute(svg.with_class("error", groups[1]).at(0), "d");
    double x = 0.0;
    double low = 0.0;
    double high = 0.0;
    // The path starts at the lower end of the interval and runs vertically to the upper one: "M x
    // low V high". The scan needs these three numbers and ignores what follows them.
    ASSERT_EQ(std::sscanf(d.c_str(), "M%lf %lfV%lf", &x, &low, &high), 3) << d;
    // SVG's y grows downwards, so `low` is the larger number, and both differences are positive
    // lengths below and above the mean.
    EXPECT_NEAR(low - top, top - high, 0.2);
}

// "k - 1", the degrees of freedom, is one term: the note never breaks its line inside it.
TEST_F(ExperimentChartTest, TheIntervalsDegreesOfFreedomStayOnOneLine) {
    // The widths make the note wrap at different places, so that a break inside the term would
    // show at one of them.
    for (const std::string width : {"480", "520", "600", "800"}) {
        ASSERT_EQ(experiment_chart({"--log", "--width", width}, "exp.svg").status, 0);
        const SvgDocument svg(read_file("exp.svg"));
        bool whole = false;
        for (xmlNode* note : svg.with_class("note")) {
            const std::string line = SvgDocument::text_of(note);
            // The minus sign U+2212 takes three bytes in UTF-8, hence the last three bytes of the
            // line. The minimum keeps the start position from wrapping round when a line is
            // shorter than that.
            EXPECT_NE(line.substr(line.size() - std::min<std::size_t>(line.size(), 3)), "\u2212")
                << width << ": " << line;
            // The spaces around the minus are no-break spaces, U+00A0; ordinary ones would not
            // match. One line per width has to hold the whole term.
            whole = whole || line.find("k\u00A0\u2212\u00A01)") != std::string::npos;
        }
        EXPECT_TRUE(whole) << width;
    }
}

TEST_F(ExperimentChartTest, ErrorBarsOfTheChosenSpread) {
    struct Case {
        std::vector<std::string> options;
        std::string note;
        // Left empty, the bar's text is not checked.
        std::string dex_bar;
    };
    // dex's folds 4, 4.1 and 3.9: mean 4, SD 0.1, SEM 0.0577.
    const std::vector<Case> cases = {
        {{}, "bars: mean fold; error bars: \u00B1 SEM of the folds", "dex: 4.00"},
        {{"--error", "sd"}, "bars: mean fold; error bars: \u00B1 SD of the folds", "dex: 4.00"},
        {{"--error", "ci95"}, "bars: geometric mean fold; error bars: its 95 % confidence", ""},
        {{"--log", "--error", "sem"},
         "bars: geometric mean fold; error bars: \u00D7/\u00F7 2^SEM of the log2 folds",
         ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(experiment_chart(c.options, "exp.svg").status, 0);
        const SvgDocument svg(read_file("exp.svg"));
        // Joined by spaces, because a phrase may run over two of the note's lines.
        EXPECT_NE(all_texts(svg, "note", " ").find(c.note), std::string::npos)
            << all_texts(svg, "note");
        xmlNode* dex = svg.with_class("group").at(1);
        if (!c.dex_bar.empty()) {
            EXPECT_EQ(SvgDocument::text_of(svg.with_class("bar", dex).at(0)), c.dex_bar);
        }
        EXPECT_EQ(svg.with_class("error", dex).size(), 1u);
    }
    // The SD's error bar is sqrt(3) times the SEM's.
    const auto error_height = [&](const std::vector<std::string>& options) {
        experiment_chart(options, "exp.svg");
        const SvgDocument svg(read_file("exp.svg"));
        const std::string d = SvgDocument::attribute(
            svg.with_class("error", svg.with_class("group").at(1)).at(0), "d");
        double x = 0.0;
        double low = 0.0;
        double high = 0.0;
        std::sscanf(d.c_str(), "M%lf %lfV%lf", &x, &low, &high);
        return low - high;
    };
    // The SEM is the SD over the square root of the number of experiments, three here: 0.1 /
    // 0.0577 = 1.73. Comparing drawn lengths supposes the same y scale in both charts.
    EXPECT_NEAR(error_height({"--error", "sd"}) / error_height({}), std::sqrt(3.0), 0.05);
}

// One experiment has no spread to draw: the note says there are no error bars rather than
// name a spread that is not there, whatever spread was asked for.
TEST_F(ExperimentChartTest, OneExperimentHasNoErrorBarsAndItsNoteSaysSo) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "bars: mean fold; no error bars (one experiment)"},
        {{"--error", "sd"}, "bars: mean fold; no error bars (one experiment)"},
        {{"--error", "ci95"}, "bars: geometric mean fold; no error bars (one experiment)"},
        {{"--log"}, "bars: geometric mean fold; no error bars (one experiment)"},
    };
    for (const auto& [options, note] : cases) {
        // Built by hand because `experiment_chart` passes all three files.
        std::vector<std::string> arguments = {"chart", "--experiment"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {"-o", "one.svg", "A.VRF"});
        ASSERT_EQ(run_vorn(arguments).status, 0);
        const SvgDocument svg(read_file("one.svg"));
        EXPECT_TRUE(svg.with_class("error").empty());
        const std::string notes = all_texts(svg, "note", " ");
        EXPECT_NE(notes.find(note + "; dots: the experiment's fold"), std::string::npos) << notes;
        // The colon matters: "no error bars (one experiment)" does not contain this text, while a
        // named spread would.
        EXPECT_EQ(notes.find("error bars:"), std::string::npos) << notes;
    }
}

TEST_F(ExperimentChartTest, NormalisedExperimentSaysSoAndPoolsTheNormalisedFolds) {
    // dex's samples in A over a normaliser of 2: its fold there halves, from 4 to 2.
    std::string table = "file,entry,value\n";
    for (const std::string file : {"A.VRF", "B.VRF", "C.VRF"}) {
        // C.VRF has no fsk and so no entries 5 and 6.
        const int samples = file == "C.VRF" ? 4 : 6;
        for (int entry = 1; entry <= samples; ++entry) {
            // Entries 3 and 4 are the two dex samples. Entry numbers start again in each file,
            // which is why the table has a file column.
            const bool halved = file == "A.VRF" && (entry == 3 || entry == 4);
            table += file + "," + std::to_string(entry) + (halved ? ",2\n" : ",1\n");
        }
    }
    write_file("bgal.csv", table);
    const CommandRun run = experiment_chart({"--normalise", "bgal.csv"}, "exp.svg");
    ASSERT_EQ(run.status, 0) << run.err;
    const SvgDocument svg(read_file("exp.svg"));
    xmlNode* dex = svg.with_class("group").at(1);
    std::vector<std::string> dots;
    for (xmlNode* dot : svg.with_class("point", dex)) {
        dots.push_back(SvgDocument::text_of(dot));
    }
    // In A, 800 / 2 = 400 over ctrl's 200 gives 2. The other two keep their folds, which shows
    // that the normalisers are matched by file as well as by entry.
    EXPECT_EQ(dots, (std::vector<std::string>{"dex: 2", "dex: 4.1", "dex: 3.9"}));
    EXPECT_NE(all_texts(svg, "note").find("normalised by bgal.csv"), std::string::npos);
}

TEST_F(ExperimentChartTest, BasalGroupsOfDifferentNamesAreRefused) {
    vorn::Assay other = chart_assay();
    // Entry 1 is still the basal one, but it is now called mock: folds over it and over ctrl must
    // not be pooled. The message has to give the name that differs.
    other.samples = {{"mock", 200}, {"dex", 680}};
    write_results("C.VRF", other);
    const CommandRun run = experiment_chart({}, "exp.svg");
    EXPECT_EQ(run.status, 65);
    EXPECT_NE(run.err.find("mock"), std::string::npos) << run.err;
    EXPECT_FALSE(file_present("exp.svg"));
}

// The pixels of a PNG in the picture's colour, counted.
std::size_t pixels_of_colour(const std::string& png_file, std::uint32_t rgb, int& width,
                             int& height) {
    // On failure cairo returns an error surface and not a null pointer. Its size is 0 and its data
    // null, so the loop does not run and the count is 0.
    cairo_surface_t* image = cairo_image_surface_create_from_png(png_file.c_str());
    std::size_t count = 0;
    width = cairo_image_surface_get_width(image);
    height = cairo_image_surface_get_height(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    // Rows may be padded, so each one starts a stride after the last and not width x 4 bytes after
    // it.
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; data != nullptr && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            // Copies the four bytes of one pixel as a number in the machine's own byte order,
            // which is how cairo stores it, without a cast of the byte pointer.
            std::memcpy(&pixel, data + y * stride + x * 4, 4);
            // The mask drops the highest byte, which holds the alpha or is unused. The match is
            // exact, so blended pixels at the edges of a shape are not counted.
            count += (pixel & 0xFFFFFFu) == rgb ? 1 : 0;
        }
    }
    cairo_surface_destroy(image);
    return count;
}

TEST_F(ExperimentChartTest, PngIsDrawnForASlideWithItsBars) {
    const CommandRun run = experiment_chart({}, "exp.png");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file("exp.png").substr(0, 8), "\x89PNG\r\n\x1A\n");
    int width = 0;
    int height = 0;
    // The blue bars and the grey basal bar are really drawn, large.
    EXPECT_GT(pixels_of_colour("exp.png", 0x4a78b5, width, height), 20000u);
    EXPECT_GT(pixels_of_colour("exp.png", 0xa3a3a3, width, height), 5000u);
    EXPECT_EQ(width, 1600);
    EXPECT_GT(height, 800);
    // The ending is accepted in capitals too, and the size asked for replaces the default width of
    // 1600.
    ASSERT_EQ(experiment_chart({"--width", "800", "--height", "450"}, "small.PNG").status, 0);
    // Called for the size alone; the count of black pixels is not used.
    pixels_of_colour("small.PNG", 0, width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 450);
}

TEST_F(ExperimentChartTest, PdfHasAPageOfTheSizeAskedFor) {
    const CommandRun run = experiment_chart({"--width", "800", "--height", "600"}, "exp.pdf");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string pdf = read_file("exp.pdf");
    // A PDF names its format in its first bytes, whatever its version.
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // 800 x 600 pixels at 96 to the inch: 600 x 450 points.
    EXPECT_TRUE(std::regex_search(pdf, std::regex("/MediaBox \\[ ?0 0 600 450 ?\\]")));
}

}  // namespace
