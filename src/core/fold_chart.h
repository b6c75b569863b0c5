// The fold chart: a self-contained SVG bar chart (no scripts, no external files) of the
// fold per sample or per replicate group.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorn {

struct ChartBar {
    std::string label;  // UTF-8
    double fold = 0.0;
    std::optional<double> spread;  // drawn as an error bar of +/- this much
};

struct FoldChart {
    std::string title;    // UTF-8, as all texts here
    std::string y_label;  // "fold over <basal name>"
    std::string note;     // a line under the chart: the volumes used
    std::vector<ChartBar> bars;
};

// The SVG document: every bar a rect of class "bar", every error bar a path of class
// "error", the labels under the bars (turned upright when they do not fit beside each
// other), a y axis with ticks, and a dashed line at fold 1. Every text is escaped for XML.
std::string fold_chart_svg(const FoldChart& chart);

}  // namespace vorn
