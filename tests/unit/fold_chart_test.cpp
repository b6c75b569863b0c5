// The fold chart's SVG: names and titles whole, error bars that go past 0, the dots, counts
// and stars of each bar, the size it is drawn at.
#include "core/fold_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "svg_reading.h"

namespace {

// Builds charts in memory, has fold_chart_svg draw them and checks the parsed SVG by the class,
// text and coordinates of its elements. bar and chart_of make the input with plain defaults, and a
// test then sets just the fields it is about. texts, path_ys and name_lines turn elements back
// into values that can be compared. In SVG y grows downward, so a lower value on the chart has the
// larger y and comparisons of heights read the other way round.
vorn::ChartBar bar(const std::string& label, double value) {
    vorn::ChartBar made;
    made.label = label;
    made.value = value;
    return made;
}

// Leaves the scale and the optional parts at their defaults; a test that needs the log axis sets
// the scale on the returned chart.
vorn::FoldChart chart_of(std::vector<vorn::ChartBar> bars) {
    vorn::FoldChart chart;
    chart.title = "HeLa S3 \u00B7 pCAT3";
    chart.y_label = "fold over ctrl";
    chart.footnotes = {"A.VRF, toluene 500 \u00B5l added, 400 \u00B5l removed (built-in)"};
    chart.bars = std::move(bars);
    return chart;
}

// Keeps the order in which with_class gives the elements, which the comparison of the log axis's
// tick labels depends on.
std::vector<std::string> texts(const SvgDocument& svg, const std::string& css_class) {
    std::vector<std::string> found;
    for (xmlNode* element : svg.with_class(css_class)) {
        found.push_back(SvgDocument::text_of(element));
    }
    return found;
}

// The y of the chart's x axis: the second axis line.
double x_axis_y(const SvgDocument& svg) {
    // at() throws when the chart has fewer than two axis lines, so a test fails there instead of
    // reading past the end of the vector.
    return SvgDocument::number(svg.with_class("axis").at(1), "y1");
}

// The y values in an error bar's path ("M x y V y M ...": every number after M or V).
std::vector<double> path_ys(const std::string& d) {
    std::vector<double> ys;
    for (std::size_t at = 0; at < d.size(); ++at) {
        if (d[at] == 'V') {
            ys.push_back(std::strtod(d.c_str() + at + 1, nullptr));
        } else if (d[at] == 'M' || d[at] == 'L') {
            // The blank looked for is the one between x and y, so x has to follow its letter
            // directly: "M12 30V80" gives 30 and then 80. A blank right after the M would make
            // this read x instead.
            const std::size_t blank = d.find(' ', at);
            ys.push_back(std::strtod(d.c_str() + blank + 1, nullptr));
        }
    }
    return ys;
}

TEST(FoldChartTest, LongNamesWrapUnderTheirBarWholeAndTheTitleStaysWhole) {
    vorn::FoldChart chart = chart_of({bar("ctrl", 1.0), bar("dex 10 nM plus forskolin", 3.0),
                                      bar("dex 100 nM", 4.0), bar("dex 100 nM IL-6", 2.0)});
    // Long enough to need a second line, which the end of the test asks for.
    chart.title =
        "HepG2 clone 17 stably transfected \u00B7 pCAT3-Promoter with the MMTV long terminal "
        "repeat";
    const SvgDocument svg(vorn::fold_chart_svg(chart));
    ASSERT_TRUE(svg.well_formed());
    const std::vector<xmlNode*> names = svg.with_class("name");
    ASSERT_EQ(names.size(), 4u);
    std::size_t most_lines = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The text put together from the lines equals the label, so wrapping may neither drop nor
        // shorten anything.
        EXPECT_EQ(SvgDocument::text_of(names[i]), chart.bars[i].label);
        EXPECT_EQ(SvgDocument::attribute(names[i], "transform"), "");  // not turned
        most_lines = std::max(most_lines, SvgDocument::lines_of(names[i]));
    }
    EXPECT_GE(most_lines, 2u);
    EXPECT_LE(most_lines, 3u);
    // Neighbouring names never run into each other: every line fits its bar's pitch.
    const double pitch = SvgDocument::number(names[1], "x") - SvgDocument::number(names[0], "x");
    for (xmlNode* name : names) {
        for (xmlNode* line = name->children; line != nullptr; line = line->next) {
            const std::string text = SvgDocument::text_of(line);
            // Takes 7 units for a character, so a line of nine counts as 63. size() counts bytes,
            // which equals characters here because these labels are plain ASCII.
            EXPECT_LT(static_cast<double>(text.size()) * 7.0, pitch) << text;
        }
    }
    const std::vector<xmlNode*> title = svg.with_class("title");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(SvgDocument::text_of(title[0]), chart.title);
    EXPECT_GE(SvgDocument::lines_of(title[0]), 2u);
}

// The lines of a wrapped name, as its text elements hold them.
std::vector<std::string> name_lines(xmlNode* name) {
    std::vector<std::string> lines;
    for (xmlNode* line = name->children; line != nullptr; line = line->next) {
        // Text nodes between the line elements would add entries that the expected lists do not
        // have.
        if (line->type == XML_ELEMENT_NODE) {
            lines.push_back(SvgDocument::text_of(line));
        }
    }
    return lines;
}

// A concentration stays with its unit: "dex 100 nM" wraps as "dex" over "100 nM", never as
// "dex 100" over "nM", which reads as a different sample.
TEST(FoldChartTest, ANumberIsNeverWrappedAwayFromTheWordAfterIt) {
    // A case gives the names of the whole chart, since a name is wrapped to the room its bar has
    // among the others, and looks at one of them. The lines for "FSK 0,5 mM" and "TPA 1.5 h" show
    // that a number with a decimal comma or a decimal point is kept with its unit as well.
    const struct {
        std::vector<std::string> names;
        std::string name;  // the one looked at
        std::vector<std::string> lines;
    } cases[] = {
        {{"ctrl", "ctrl", "dex 100 nM", "dex 100 nM", "dex 100 nM + RU", "dex 100 nM + RU"},
         "dex 100 nM",
         {"dex", "100 nM"}},
        {{"ctrl", "ctrl", "dex 100 nM", "dex 100 nM", "dex 100 nM + RU", "dex 100 nM + RU"},
         "dex 100 nM + RU",
         {"dex", "100 nM", "+ RU"}},
        {{"ctrl", "ctrl", "FSK 0,5 mM", "TPA 1.5 h", "dex 100 nM + RU", "dex 100 nM + RU"},
         "FSK 0,5 mM",
         {"FSK", "0,5 mM"}},
        {{"ctrl", "ctrl", "FSK 0,5 mM", "TPA 1.5 h", "dex 100 nM + RU", "dex 100 nM + RU"},
         "TPA 1.5 h",
         {"TPA", "1.5 h"}},
    };
    for (const auto& c : cases) {
        std::vector<vorn::ChartBar> bars;
        for (const std::string& name : c.names) {
            // The labels alone matter here, so the bars share one value.
            bars.push_back(bar(name, 2.0));
        }
        const SvgDocument svg(vorn::fold_chart_svg(chart_of(bars)));
        // Some names occur twice; find stops at the first. Its index also picks the name element,
        // which relies on the names being drawn in the order of the bars.
        const auto named = std::find(c.names.begin(), c.names.end(), c.name) - c.names.begin();
        xmlNode* name = svg.with_class("name").at(static_cast<std::size_t>(named));
        // Turned names are kept whole, so a transform here would explain a failure of the next
        // check.
        EXPECT_EQ(SvgDocument::attribute(name, "transform"), "") << c.name;
        EXPECT_EQ(name_lines(name), c.lines) << c.name;
    }
}

TEST(FoldChartTest, ANameThatCannotBeWrappedTurnsAllNamesWhole) {
    // The long name has 28 characters and no blank to break at. The other two would fit upright,
    // "x y" even with a break, yet they have to turn with it so that the names of one chart read
    // the same way.
    const vorn::FoldChart chart =
        chart_of({bar("ctrl", 1.0), bar("dexamethasone100nM+forskolin", 3.0), bar("x y", 2.0)});
    const SvgDocument svg(vorn::fold_chart_svg(chart));
    const std::vector<xmlNode*> names = svg.with_class("name");
    ASSERT_EQ(names.size(), 3u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(SvgDocument::text_of(names[i]), chart.bars[i].label);
        EXPECT_NE(SvgDocument::attribute(names[i], "transform").find("rotate(-90)"),
                  std::string::npos);
    }
}

TEST(FoldChartTest, AnErrorBarBelowZeroIsShownByTheAxisWithBothCaps) {
    // The ampersand in the label also has to be escaped for the SVG to be well-formed XML.
    vorn::ChartBar spread = bar("R&D", 0.5);
    spread.error_low = -1.6;
    spread.error_high = 1.8;
    const SvgDocument svg(vorn::fold_chart_svg(chart_of({bar("ctrl", 1.0), spread})));
    const std::vector<xmlNode*> errors = svg.with_class("error");
    // The ctrl bar is given no error bounds and so draws no error bar; the one found belongs to
    // the second bar.
    ASSERT_EQ(errors.size(), 1u);
    const std::vector<double> ys = path_ys(SvgDocument::attribute(errors[0], "d"));
    ASSERT_EQ(ys.size(), 4u);  // the whisker's two ends and two caps
    const double low = std::max(ys[0], ys[3]);
    // The low end is below the bars' base at 0, and the y axis reaches down to it.
    EXPECT_GT(low, x_axis_y(svg));
    const xmlNode* y_axis = svg.with_class("axis").at(0);
    // Reads y2 as the lower end of the y axis line. If the axis stopped at 0, the whisker would
    // run out below it with nothing to read its end against.
    EXPECT_GE(SvgDocument::number(const_cast<xmlNode*>(y_axis), "y2"), low);
    const std::vector<std::string> ticks = texts(svg, "tick-label");
    // Tick labels use U+2212, the typographic minus sign, so a search for "-1" with an ASCII
    // hyphen would not find this one.
    EXPECT_NE(std::find(ticks.begin(), ticks.end(), "\u22121"), ticks.end());
    // The arrow marks an end that the axis cannot show; here both ends are on it.
    EXPECT_TRUE(svg.with_class("error-arrow").empty());
}

TEST(FoldChartTest, OnALogAxisAnErrorBarThroughZeroEndsInAnArrowWithANote) {
    vorn::ChartBar spread = bar("inhibitor", 0.6);
    spread.error_low = -0.3;
    spread.error_high = 1.5;
    // The 0.0 has no logarithm: it gives the note about 1 value and leaves two dots to draw.
    spread.points = {0.3, 0.9, 0.0};
    vorn::FoldChart chart = chart_of({bar("ctrl", 1.0), spread});
    chart.scale = vorn::ChartScale::log2;
    const SvgDocument svg(vorn::fold_chart_svg(chart));
    const std::vector<xmlNode*> errors = svg.with_class("error");
    ASSERT_EQ(errors.size(), 1u);
    // The whisker's two ends and its top cap only: no cap where the bar does not end.
    EXPECT_EQ(path_ys(SvgDocument::attribute(errors[0], "d")).size(), 3u);
    ASSERT_EQ(svg.with_class("error-arrow").size(), 1u);
    const std::vector<std::string> notes = texts(svg, "note");
    std::string all_notes;
    for (const std::string& note : notes) {
        // Joined so that a message is found in whichever note holds it, and so that a failure
        // prints them together.
        all_notes += note + "\n";
    }
    EXPECT_NE(all_notes.find("inhibitor: the error bar goes on below the axis, to -0.3"),
              std::string::npos)
        << all_notes;
    EXPECT_NE(all_notes.find("inhibitor: 1 value of 0 or less not on the log axis"),
              std::string::npos)
        << all_notes;
    EXPECT_EQ(svg.with_class("point").size(), 2u);
    const std::vector<std::string> ticks = texts(svg, "tick-label");
    // The ticks are powers of two around what can be drawn: 0.25 is the next one below the
    // smallest dot, 0.3, and 2 the next one above the error bar's end at 1.5. The lower bound of
    // -0.3 has no part in it.
    EXPECT_EQ(ticks, (std::vector<std::string>{"0.25", "0.5", "1", "2"}));
}

TEST(FoldChartTest, EachBarHasItsDotsCountAndSignificance) {
    vorn::ChartBar basal = bar("ctrl", 1.0);
    basal.basal = true;
    basal.points = {1.0, 1.0, 1.0};
    basal.n = 3;
    vorn::ChartBar induced = bar("dex", 4.0);
    induced.points = {3.5, 4.0, 4.5};
    induced.error_low = 3.6;
    induced.error_high = 4.4;
    induced.n = 3;
    induced.significance = "**";
    vorn::ChartBar missing = bar("forskolin", 1.5);
    missing.points = {1.2, 1.8};
    missing.n = 2;
    missing.significance = "ns";
    const SvgDocument svg(vorn::fold_chart_svg(chart_of({basal, induced, missing})));
    const std::vector<xmlNode*> groups = svg.with_class("group");
    ASSERT_EQ(groups.size(), 3u);
    // This list and the two after it run parallel to the bars: entry i belongs to group i.
    const std::vector<std::size_t> points = {3, 3, 2};
    const std::vector<std::string> counts = {"n = 3", "n = 3", "n = 2"};
    const std::vector<std::string> stars = {"", "**", "ns"};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(svg.with_class("point", groups[i]).size(), points[i]);
        ASSERT_EQ(svg.with_class("n", groups[i]).size(), 1u);
        EXPECT_EQ(SvgDocument::text_of(svg.with_class("n", groups[i])[0]), counts[i]);
        const std::vector<xmlNode*> significance = svg.with_class("significance", groups[i]);
        // A bar without a significance text may have no such element at all, which is read as an
        // empty string to match the first entry of stars.
        EXPECT_EQ(significance.empty() ? "" : SvgDocument::text_of(significance[0]), stars[i]);
        ASSERT_EQ(svg.with_class("bar", groups[i]).size(), 1u);
    }
    xmlNode* basal_bar = svg.with_class("bar", groups[0])[0];
    EXPECT_EQ(SvgDocument::attribute(basal_bar, "data-basal"), "true");
    // The basal bar has to look different too, not just carry the attribute.
    EXPECT_NE(SvgDocument::attribute(basal_bar, "fill"),
              SvgDocument::attribute(svg.with_class("bar", groups[1])[0], "fill"));
    // The stars stand above everything of their bar: the error bar's cap and the dots.
    xmlNode* star = svg.with_class("significance", groups[1])[0];
    // The highest dot, at 4.5, lies above the error bar's cap at 4.4, so stars that clear the dots
    // clear the cap as well. The y of a dot is its centre, hence the margin.
    for (xmlNode* dot : svg.with_class("point", groups[1])) {
        EXPECT_LT(SvgDocument::number(star, "y"), SvgDocument::number(dot, "cy") - 3.5);
    }
}

TEST(FoldChartTest, DrawnAtTheSizeAskedForInTheChartsProportions) {
    const vorn::FoldChart chart = chart_of({bar("ctrl", 1.0), bar("dex", 3.0)});
    // Returns copies as strings, because the parsed document is gone when the lambda ends.
    const auto size_of = [](const std::string& svg) {
        const SvgDocument document(svg);
        return std::vector<std::string>{SvgDocument::attribute(document.root(), "width"),
                                        SvgDocument::attribute(document.root(), "height"),
                                        SvgDocument::attribute(document.root(), "viewBox")};
    };
    const std::vector<std::string> natural = size_of(vorn::fold_chart_svg(chart));
    // With no size asked for, one unit of the viewBox is one unit of the drawing.
    EXPECT_EQ(natural[2], "0 0 " + natural[0] + " " + natural[1]);
    // Both sides given: the layout takes the proportions, so nothing is left blank.
    const std::vector<std::string> slide = size_of(vorn::fold_chart_svg(chart, {1920, 1080, {}}));
    EXPECT_EQ(slide[0], "1920");
    EXPECT_EQ(slide[1], "1080");
    double view_width = 0.0;
    double view_height = 0.0;
    ASSERT_EQ(std::sscanf(slide[2].c_str(), "0 0 %lf %lf", &view_width, &view_height), 2);
    EXPECT_NEAR(view_width / view_height, 1920.0 / 1080.0, 0.01);
    // One side or a least width: the other follows the chart's own proportions.
    const std::vector<std::string> wide = size_of(vorn::fold_chart_svg(chart, {{}, {}, 1600}));
    // This holds because the chart's natural width is below 1600, so the least width takes effect.
    EXPECT_EQ(wide[0], "1600");
    // The height grows by the same ratio as the width: a natural 400 by 300 would become 1600 by
    // 1200. The tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(std::stod(wide[1]), std::stod(natural[1]) * 1600.0 / std::stod(natural[0]), 1.0);
    // A height that is given wins over the least width and is not scaled up with it.
    EXPECT_EQ(size_of(vorn::fold_chart_svg(chart, {{}, 300, 1600}))[1], "300");
}

}  // namespace

namespace {

// Whatever the values, the chart is well-formed XML with numbers in every coordinate.
TEST(FoldChartTest, ExtremeValuesGiveAWellFormedChart) {
    const double nan = std::nan("");
    const double infinity = HUGE_VAL;
    struct Case {
        const char* what;
        vorn::ChartScale scale;
        std::vector<vorn::ChartBar> bars;
    };
    // Puts values that are not finite into the bar, its dots and both error bounds, next to finite
    // ones so large that a difference or a product of them can overflow.
    vorn::ChartBar odd = bar("odd", nan);
    odd.points = {nan, infinity, -infinity, 1e300, -1e300};
    odd.error_low = -infinity;
    odd.error_high = nan;
    vorn::ChartBar huge = bar("huge", 1e300);
    // The bounds lie about 605 powers of ten apart, nearly the whole range of a double, which
    // strains the choice of ticks on either scale.
    huge.error_low = 1e-300;
    huge.error_high = 1e305;
    std::vector<vorn::ChartBar> many;
    for (int i = 0; i < 100; ++i) {
        // Fifteen equal letters leave no blank to wrap at, and the values run from 0 to 49.5, so
        // the first bar has no height.
        many.push_back(bar(std::string(15, static_cast<char>('a' + i % 26)), i * 0.5));
    }
    // XML 1.0 allows neither \x01 nor \x1b, not even as character references, so the last case is
    // well-formed only if the writer takes them out or replaces them. The case without bars has no
    // largest value to build an axis from.
    const std::vector<Case> cases = {
        {"no bars", vorn::ChartScale::linear, {}},
        {"all zero", vorn::ChartScale::log2, {bar("a", 0.0), bar("b", 0.0)}},
        {"not numbers", vorn::ChartScale::linear, {odd}},
        {"not numbers on log2", vorn::ChartScale::log2, {odd}},
        {"huge", vorn::ChartScale::linear, {huge, bar("tiny", 1e-300)}},
        {"huge on log2", vorn::ChartScale::log2, {huge, bar("tiny", 1e-300)}},
        {"a hundred", vorn::ChartScale::linear, many},
        {"control characters", vorn::ChartScale::linear, {bar("a\x01\x1b[2Jb", 1.0)}},
    };
    for (const Case& c : cases) {
        vorn::FoldChart chart = chart_of(c.bars);
        chart.scale = c.scale;
        const std::string svg = vorn::fold_chart_svg(chart, {{}, {}, 1600});
        EXPECT_TRUE(SvgDocument(svg).well_formed()) << c.what;
        // Searches the whole document, texts included, so no label, title or footnote used in
        // these cases may contain these letters.
        EXPECT_EQ(svg.find("nan"), std::string::npos) << c.what;
        EXPECT_EQ(svg.find("inf"), std::string::npos) << c.what;
        // Catches output that grows with the values, such as endless ticks or coordinates written
        // out in full: 1e300 alone has 301 digits.
        EXPECT_LT(svg.size(), 200000u) << c.what;
    }
}

}  // namespace
