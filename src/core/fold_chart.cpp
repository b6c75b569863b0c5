#include "core/fold_chart.h"

#include <algorithm>
#include <cmath>

#include "core/dos_text.h"
#include "core/text_encoding.h"

namespace vorn {

namespace {

// Bars are this far apart at the least, and wider apart when few of them leave room.
constexpr double kLeastBarPitch = 36.0;
constexpr double kMostBarPitch = 90.0;
constexpr double kBarShare = 0.66;  // of the pitch, the rest is the gap
constexpr double kLeft = 80.0;
constexpr double kRight = 30.0;
constexpr double kTop = 60.0;
constexpr double kPlotHeight = 280.0;
constexpr double kLeastWidth = 420.0;
constexpr double kLabelFontSize = 12.0;
// A wide guess at the width of a character of the labels' sans-serif font.
constexpr double kCharacterWidth = 7.5;
constexpr double kNoteCharacterWidth = 6.0;
constexpr int kAboutTicks = 5;

std::string xml_escaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                // Control characters are not allowed in XML 1.0 at all.
                escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return escaped;
}

// Tick spacing: 1, 2, 2.5 or 5 times a power of ten, for about five ticks up to `top`.
struct Ticks {
    double step = 1.0;
    int count = 1;     // ticks above 0
    int decimals = 0;  // for the tick labels
};

Ticks ticks_for(double top) {
    const double raw = top / kAboutTicks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    Ticks ticks;
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        ticks.step = factor * magnitude;
        if (ticks.step >= raw) {
            break;
        }
    }
    ticks.count = static_cast<int>(std::ceil(top / ticks.step - 1e-9));
    const int step_decimals = static_cast<int>(std::ceil(-std::log10(ticks.step) - 1e-9));
    const bool has_half = std::fabs(ticks.step / magnitude - 2.5) < 1e-9;
    ticks.decimals = std::max(0, step_decimals + (has_half ? 1 : 0));
    return ticks;
}

class Layout {
  public:
    explicit Layout(const FoldChart& chart) {
        double highest = 1.0;  // the line at fold 1 is always in the chart
        std::size_t longest_label = 0;
        for (const ChartBar& bar : chart.bars) {
            highest = std::max(highest, bar.fold + bar.spread.value_or(0.0));
            longest_label = std::max(longest_label, utf8_length(bar.label));
        }
        ticks_ = ticks_for(highest * 1.05);
        top_value_ = ticks_.step * ticks_.count;
        const double bar_count = static_cast<double>(std::max<std::size_t>(chart.bars.size(), 1));
        const double note_width =
            static_cast<double>(utf8_length(chart.note)) * kNoteCharacterWidth + 16.0;
        width_ = std::max({kLeastWidth, note_width, kLeft + kLeastBarPitch * bar_count + kRight});
        bar_count_ = bar_count;
        pitch_ = std::clamp((width_ - kLeft - kRight) / bar_count, kLeastBarPitch, kMostBarPitch);
        const double label_width = static_cast<double>(longest_label) * kCharacterWidth;
        turned_ = label_width > pitch_ - 4.0;
        label_room_ = turned_ ? label_width + 16.0 : 24.0;
        height_ = kTop + kPlotHeight + label_room_ + 40.0;
    }

    double y(double fold) const { return kTop + kPlotHeight * (1.0 - fold / top_value_); }
    double bar_center(std::size_t i) const {
        return kLeft + pitch_ * (static_cast<double>(i) + 0.5);
    }
    double bar_width() const { return pitch_ * kBarShare; }
    // The x axis ends after the last bar.
    double plot_right() const { return std::min(width_ - kRight, kLeft + pitch_ * bar_count_); }
    double bottom() const { return kTop + kPlotHeight; }
    double width() const { return width_; }
    double height() const { return height_; }
    bool turned() const { return turned_; }
    const Ticks& ticks() const { return ticks_; }

  private:
    Ticks ticks_;
    double top_value_ = 1.0;
    double pitch_ = kLeastBarPitch;
    double bar_count_ = 1.0;
    bool turned_ = false;
    double label_room_ = 0.0;
    double width_ = 0.0;
    double height_ = 0.0;
};

void axes(std::string& svg, const Layout& layout, const FoldChart& chart) {
    append_format(svg,
                  "<line class=\"axis\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" "
                  "stroke=\"black\"/>\n",
                  kLeft, kTop, kLeft, layout.bottom());
    append_format(svg,
                  "<line class=\"axis\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" "
                  "stroke=\"black\"/>\n",
                  kLeft, layout.bottom(), layout.plot_right(), layout.bottom());
    const Ticks& ticks = layout.ticks();
    for (int i = 0; i <= ticks.count; ++i) {
        const double value = ticks.step * i;
        const double y = layout.y(value);
        append_format(svg,
                      "<line class=\"tick\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" "
                      "stroke=\"black\"/>\n",
                      kLeft - 5.0, y, kLeft, y);
        append_format(svg,
                      "<text class=\"tick-label\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" "
                      "font-size=\"11\">%.*f</text>\n",
                      kLeft - 8.0, y + 4.0, ticks.decimals, value);
    }
    append_format(svg,
                  "<text class=\"y-label\" x=\"0\" y=\"0\" text-anchor=\"middle\" "
                  "font-size=\"13\" transform=\"translate(22 %.1f) rotate(-90)\">%s</text>\n",
                  kTop + kPlotHeight / 2.0, xml_escaped(chart.y_label).c_str());
}

void bars(std::string& svg, const Layout& layout, const FoldChart& chart) {
    for (std::size_t i = 0; i < chart.bars.size(); ++i) {
        const ChartBar& bar = chart.bars[i];
        const double center = layout.bar_center(i);
        const double top = layout.y(bar.fold);
        append_format(svg,
                      "<rect class=\"bar\" x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" "
                      "fill=\"#4a78b5\"><title>%s: %.2f</title></rect>\n",
                      center - layout.bar_width() / 2.0, top, layout.bar_width(),
                      layout.bottom() - top, xml_escaped(bar.label).c_str(), bar.fold);
        if (bar.spread && *bar.spread > 0.0) {
            const double high = layout.y(bar.fold + *bar.spread);
            const double low = layout.y(std::max(0.0, bar.fold - *bar.spread));
            append_format(svg,
                          "<path class=\"error\" d=\"M%.1f %.1fV%.1fM%.1f %.1fH%.1fM%.1f "
                          "%.1fH%.1f\" stroke=\"black\" fill=\"none\"/>\n",
                          center, low, high, center - 5.0, high, center + 5.0, center - 5.0, low,
                          center + 5.0);
        }
        const double label_y = layout.bottom() + 16.0;
        if (layout.turned()) {
            append_format(svg,
                          "<text class=\"name\" x=\"0\" y=\"0\" text-anchor=\"end\" "
                          "font-size=\"%.0f\" transform=\"translate(%.1f %.1f) rotate(-90)\">"
                          "%s</text>\n",
                          kLabelFontSize, center + 4.0, label_y - 8.0,
                          xml_escaped(bar.label).c_str());
        } else {
            append_format(svg,
                          "<text class=\"name\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" "
                          "font-size=\"%.0f\">%s</text>\n",
                          center, label_y, kLabelFontSize, xml_escaped(bar.label).c_str());
        }
    }
}

}  // namespace

std::string fold_chart_svg(const FoldChart& chart) {
    const Layout layout(chart);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    append_format(svg,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                  "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\">\n",
                  layout.width(), layout.height(), layout.width(), layout.height());
    append_format(svg, "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n");
    append_format(svg,
                  "<text class=\"title\" x=\"%.1f\" y=\"30\" text-anchor=\"middle\" "
                  "font-size=\"16\" font-weight=\"bold\">%s</text>\n",
                  layout.width() / 2.0, xml_escaped(chart.title).c_str());
    bars(svg, layout, chart);
    axes(svg, layout, chart);
    append_format(svg,
                  "<line class=\"fold-1\" x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" "
                  "stroke=\"#c03030\" stroke-dasharray=\"6 4\"/>\n",
                  kLeft, layout.y(1.0), layout.plot_right(), layout.y(1.0));
    append_format(svg, "<text class=\"note\" x=\"8\" y=\"%.1f\" font-size=\"10\">%s</text>\n",
                  layout.height() - 10.0, xml_escaped(chart.note).c_str());
    svg += "</svg>\n";
    return svg;
}

}  // namespace vorn
