// The fold chart: a self-contained SVG bar chart (no scripts, no external files) of the
// fold per sample, per replicate group or per group of an experiment of several assays.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorn {

struct ChartBar {
    std::string label;   // UTF-8, as all texts here; never cut
    double value = 0.0;  // the bar's height: a fold
    // The ends of the error bar, when it has one (a confidence interval need not be
    // symmetric around the value).
    std::optional<double> error_low;
    std::optional<double> error_high;
    // The single values behind the bar (each replicate's or each experiment's fold), drawn
    // as dots over it.
    std::vector<double> points;
    std::optional<int> n;      // "n = 3" under the name
    std::string significance;  // above the bar: "*", "**", "***", "ns" or nothing
    bool basal = false;        // the bar the others are folds of
};

enum class ChartScale { linear, log2 };

struct FoldChart {
    std::string title;                   // the whole title, wrapped onto more lines when it is long
    std::string y_label;                 // "fold over ctrl"
    std::vector<std::string> footnotes;  // lines under the chart: sources, volumes, rules
    ChartScale scale = ChartScale::linear;
    std::vector<ChartBar> bars;
};

// The size the drawing is shown at, in pixels; the chart's own size when neither is given,
// the other one following the chart's proportions when one is.
struct ChartSize {
    std::optional<int> width;
    std::optional<int> height;
    // When neither is given: at least this wide (a picture for a slide), scaled up whole.
    std::optional<int> least_width;
};

// The SVG document: every bar a rect of class "bar" (and "bar basal" for the basal one),
// every error bar a path of class "error" with a cap at each end it really has, every
// single value a circle of class "point", the names under the bars (on up to three lines,
// or all turned upright when they do not fit so), "n = k" under them, the significance
// above the bars, a y axis with ticks (down past 0 when a value or an error bar goes there;
// on a log2 axis an error bar that ends at or below 0 ends in an open arrow at the axis
// and a footnote says so), a dashed line at fold 1, and the footnotes. Every bar's pieces
// are in one <g class="group">. Every text is escaped for XML; numbers are written the same
// in every locale.
std::string fold_chart_svg(const FoldChart& chart, const ChartSize& size = {});

}  // namespace vorn
