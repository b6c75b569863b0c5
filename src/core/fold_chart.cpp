#include "core/fold_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string_view>

#include "core/text_encoding.h"

namespace vorn {

namespace {

// Bars are this far apart at the least, and wider apart when their names need it or few of
// them leave room; a plot of many bars is at most about this wide before they close up.
constexpr double kLeastBarPitch = 36.0;
constexpr double kPreferredBarPitch = 64.0;
constexpr double kMostBarPitch = 120.0;
constexpr double kOneLinePitch = 96.0;  // wider than this, names go onto more lines
constexpr double kWidestPlot = 1400.0;
constexpr double kBarShare = 0.66;  // of the pitch, the rest is the gap
constexpr double kWidestBar = 90.0;
constexpr double kLeft = 80.0;
constexpr double kRight = 30.0;
constexpr double kPlotHeight = 280.0;
constexpr double kLeastWidth = 480.0;
constexpr double kTitleFontSize = 16.0;
constexpr double kTitleLineHeight = 20.0;
constexpr double kLabelFontSize = 12.0;
constexpr double kLabelLineHeight = 14.0;
constexpr int kMostLabelLines = 3;
constexpr double kNoteFontSize = 10.0;
constexpr double kNoteLineHeight = 13.0;
constexpr double kNoteLeft = 8.0;
// Wide guesses at the width of a character of the sans-serif font at each size, so that a
// text measured by them never runs into its neighbour.
constexpr double kCharacterWidth = 7.5;
constexpr double kTitleCharacterWidth = 10.5;
constexpr double kNoteCharacterWidth = 6.0;
constexpr double kPointRadius = 3.5;
constexpr int kAboutTicks = 5;
constexpr const char* kBarColour = "#4a78b5";
constexpr const char* kBasalBarColour = "#a3a3a3";

// A number in the SVG: fixed decimals, a point, and the same bytes in every locale.
std::string fixed(double value, int decimals) {
    char text[64];
    const auto [end, error] =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        return "0";
    }
    std::string written(text, end);
    // "-0.0" is 0 to a reader.
    if (written.find_first_not_of("-0.") == std::string::npos) {
        written.erase(0, written.starts_with('-') ? 1 : 0);
    }
    return written;
}

std::string coordinate(double value) {
    return fixed(value, 1);
}

// A value in a footnote: three significant digits.
std::string short_value(double value) {
    char text[64];
    const auto [end, error] =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, 3);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

// A tick label, with a real minus sign.
std::string tick_text(double value, int decimals) {
    std::string text = fixed(value, decimals);
    if (text.starts_with('-')) {
        text.replace(0, 1, "\u2212");
    }
    return text;
}

// 2 to the power `e` as a tick label: whole numbers and short decimals while they are short
// (up to 65536, down to 0.125), fractions below (1/16 to 1/1024), else the power itself.
std::string power_of_two_text(int e) {
    if (e >= 0 && e <= 16) {
        return std::to_string(1 << e);
    }
    if (e < 0 && e >= -3) {
        return fixed(std::ldexp(1.0, e), -e);
    }
    if (e < 0 && e >= -10) {
        return "1/" + std::to_string(1 << -e);
    }
    return "2^" + std::string(e < 0 ? "\u2212" : "") + std::to_string(e < 0 ? -e : e);
}

std::string xml_escaped(std::string_view text) {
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

double text_width(std::string_view text, double character_width) {
    return static_cast<double>(utf8_length(text)) * character_width;
}

// The words of a text, split at single blanks (two blanks in a row leave an empty word, so
// that joining the words with blanks gives the text back).
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t blank = text.find(' '); blank != std::string::npos;
         blank = text.find(' ', start)) {
        words.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    words.push_back(text.substr(start));
    return words;
}

// A word that is a number: digits, with a decimal point or comma ("100", "1.5", "0,5").
bool is_number(const std::string& word) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return !word.empty() && digit(word.front()) &&
           std::all_of(word.begin(), word.end(),
                       [&](char c) { return digit(c) || c == '.' || c == ','; });
}

// The text broken at blanks into lines no wider than `room`, each blank at a break dropped
// (the lines joined with a blank give the text back); nothing when a word alone is wider or
// more than `most_lines` lines would be needed.
std::optional<std::vector<std::string>> wrapped(const std::string& text, double room,
                                                double character_width, int most_lines) {
    std::vector<std::string> lines;
    for (const std::string& word : words_of(text)) {
        if (text_width(word, character_width) > room) {
            return std::nullopt;
        }
        if (!lines.empty() && text_width(lines.back() + " " + word, character_width) <= room) {
            lines.back() += " " + word;
            continue;
        }
        // A number goes onto the new line with the word after it, where the two fit: a
        // concentration with its unit ("100 nM"), a time with its "h".
        const std::size_t last_blank = lines.empty() ? std::string::npos : lines.back().rfind(' ');
        if (last_blank != std::string::npos && is_number(lines.back().substr(last_blank + 1)) &&
            text_width(lines.back().substr(last_blank + 1) + " " + word, character_width) <= room) {
            const std::string number = lines.back().substr(last_blank + 1);
            lines.back().erase(last_blank);
            lines.push_back(number + " " + word);
        } else {
            lines.push_back(word);
        }
    }
    if (static_cast<int>(lines.size()) > most_lines) {
        return std::nullopt;
    }
    return lines;
}

double longest_word(const std::string& text, double character_width) {
    double longest = 0.0;
    for (const std::string& word : words_of(text)) {
        longest = std::max(longest, text_width(word, character_width));
    }
    return longest;
}

// A text on as many lines as it takes: the chart is made wide enough for its longest word,
// so nothing is ever cut.
std::vector<std::string> wrapped_whole(const std::string& text, double room,
                                       double character_width) {
    return wrapped(text, std::max(room, longest_word(text, character_width)), character_width,
                   std::numeric_limits<int>::max())
        .value_or(std::vector<std::string>{text});
}

bool usable(double value) {
    return std::isfinite(value);
}

// Where the values go on the y axis, and its ticks.
class Scale {
  public:
    explicit Scale(const FoldChart& chart) : log2_(chart.scale == ChartScale::log2) {
        // Fold 1 (the line) is always in the chart, and on a linear axis fold 0 too.
        double lowest = log2_ ? 1.0 : 0.0;
        double highest = 1.0;
        const auto take = [&](double value) {
            if (!usable(value) || (log2_ && !(value > 0.0))) {
                return;
            }
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        };
        for (const ChartBar& bar : chart.bars) {
            take(bar.value);
            take(bar.error_low.value_or(bar.value));
            take(bar.error_high.value_or(bar.value));
            for (const double point : bar.points) {
                take(point);
            }
        }
        if (log2_) {
            set_log2_ticks(lowest, highest);
        } else {
            set_linear_ticks(lowest, highest);
        }
    }

    bool log2() const { return log2_; }
    // The share of the plot's height from the bottom at which `value` stands; nothing when
    // a log2 axis has no place for it.
    std::optional<double> share(double value) const {
        if (!usable(value)) {
            return std::nullopt;
        }
        if (log2_) {
            if (!(value > 0.0)) {
                return std::nullopt;
            }
            return (std::log2(value) - low_) / (high_ - low_);
        }
        return (value - low_) / (high_ - low_);
    }
    // Where a bar starts: 0 on a linear axis, 1 on a log2 axis.
    double base() const { return log2_ ? 1.0 : 0.0; }
    // The ticks' values and labels.
    struct Tick {
        double value;
        std::string label;
    };
    const std::vector<Tick>& ticks() const { return ticks_; }

  private:
    // Tick spacing: 1, 2, 2.5 or 5 times a power of ten, for about five ticks over the
    // values, 5 % of room above them (and below them when they go below 0).
    void set_linear_ticks(double lowest, double highest) {
        const double span = highest - lowest;
        const double top = highest + span * 0.05;
        const double bottom = lowest < 0.0 ? lowest - span * 0.05 : 0.0;
        const double raw = (top - bottom) / kAboutTicks;
        const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
        double step = magnitude;
        for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
            step = factor * magnitude;
            if (step >= raw) {
                break;
            }
        }
        // The axis ends at a tick above; below 0 it ends just under the lowest value, so
        // that a whisker a little below 0 does not take a whole tick's room.
        const int first = static_cast<int>(std::ceil(bottom / step - 1e-9));
        const int last = static_cast<int>(std::ceil(top / step - 1e-9));
        const int step_decimals = static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
        const bool has_half = std::fabs(step / magnitude - 2.5) < 1e-9;
        const int decimals = std::max(0, step_decimals + (has_half ? 1 : 0));
        for (int i = first; i <= last; ++i) {
            ticks_.push_back({step * i, tick_text(step * i, decimals)});
        }
        low_ = std::min(bottom, step * first);
        high_ = step * last;
    }

    // Powers of 2 from below the lowest value to above the highest, every one of them
    // labelled while there are few, else every second or more.
    void set_log2_ticks(double lowest, double highest) {
        const int first = static_cast<int>(std::floor(std::log2(lowest)));
        int last = static_cast<int>(std::ceil(std::log2(highest)));
        if (last == first) {
            ++last;
        }
        const int every = std::max(1, (last - first + 9) / 10);
        for (int e = first; e <= last; ++e) {
            if ((e - first) % every != 0 && e != 0) {
                continue;
            }
            ticks_.push_back({std::ldexp(1.0, e), power_of_two_text(e)});
        }
        low_ = first;
        high_ = last;
    }

    bool log2_;
    double low_ = 0.0;
    double high_ = 1.0;
    std::vector<Tick> ticks_;
};

enum class NameStyle { one_line, wrapped, turned };

class Layout {
  public:
    Layout(const FoldChart& chart, const ChartSize& size) : scale_(chart) {
        const double bar_count = static_cast<double>(std::max<std::size_t>(chart.bars.size(), 1));
        bar_count_ = bar_count;
        const double widest_pitch =
            std::clamp(kWidestPlot / bar_count, kLeastBarPitch, kMostBarPitch);
        pitch_ = std::min(kPreferredBarPitch, widest_pitch);
        // Wider bars when that lets every name stand on one line, or else on up to three.
        pitch_ =
            wider_pitch(chart, pitch_, std::min(kOneLinePitch, widest_pitch), NameStyle::one_line)
                .value_or(
                    wider_pitch(chart, pitch_, widest_pitch, NameStyle::wrapped).value_or(pitch_));
        for (const std::string& note : chart.footnotes) {
            least_width_ =
                std::max(least_width_, longest_word(note, kNoteCharacterWidth) + 2.0 * kNoteLeft);
        }
        least_width_ =
            std::max(least_width_, longest_word(chart.title, kTitleCharacterWidth) + 20.0);
        width_ = std::max({kLeastWidth, least_width_, kLeft + pitch_ * bar_count + kRight});
        // Few bars share out the room up to the widest pitch.
        pitch_ = std::max(pitch_, std::min(kMostBarPitch, (width_ - kLeft - kRight) / bar_count));
        plot_height_ = kPlotHeight;
        lay_out_texts(chart);
        if (size.width && size.height) {
            fit_proportions(chart, static_cast<double>(*size.width) / *size.height);
        }
        set_drawn_size(size);
    }

    const Scale& scale() const { return scale_; }
    double y(double value) const {
        return top_ + plot_height_ * (1.0 - scale_.share(value).value_or(0.0));
    }
    bool has_place(double value) const { return scale_.share(value).has_value(); }
    double bar_center(std::size_t i) const {
        return kLeft + pitch_ * (static_cast<double>(i) + 0.5);
    }
    double bar_width() const { return std::min(kWidestBar, pitch_ * kBarShare); }
    double plot_left() const { return kLeft; }
    // The x axis ends after the last bar.
    double plot_right() const { return kLeft + pitch_ * bar_count_; }
    double plot_top() const { return top_; }
    double plot_bottom() const { return top_ + plot_height_; }
    double width() const { return width_; }
    double height() const { return height_; }
    double drawn_width() const { return drawn_width_; }
    double drawn_height() const { return drawn_height_; }
    NameStyle name_style() const { return name_style_; }
    const std::vector<std::string>& name_lines(std::size_t i) const { return names_[i]; }
    bool has_counts() const { return has_counts_; }
    double count_line_y() const { return count_line_y_; }
    double names_y() const { return names_y_; }
    const std::vector<std::string>& title() const { return title_; }
    double notes_y() const { return notes_y_; }
    // The footnotes' lines, each note wrapped to the chart's width.
    struct NoteLine {
        std::string text;
        bool continued;  // a note's second line or later, set in a little
    };
    const std::vector<NoteLine>& notes() const { return notes_; }

  private:
    // The least pitch from `least` to `most` at which the names are set in `style` or better.
    static std::optional<double> wider_pitch(const FoldChart& chart, double least, double most,
                                             NameStyle style) {
        for (double pitch = least; pitch <= most; pitch += 2.0) {
            if (static_cast<int>(style_for(chart, pitch)) <= static_cast<int>(style)) {
                return pitch;
            }
        }
        return std::nullopt;
    }

    static NameStyle style_for(const FoldChart& chart, double pitch) {
        const double room = pitch - 8.0;
        bool one_line = true;
        for (const ChartBar& bar : chart.bars) {
            if (text_width(bar.label, kCharacterWidth) <= room) {
                continue;
            }
            one_line = false;
            if (!wrapped(bar.label, room, kCharacterWidth, kMostLabelLines)) {
                return NameStyle::turned;
            }
        }
        return one_line ? NameStyle::one_line : NameStyle::wrapped;
    }

    void lay_out_texts(const FoldChart& chart) {
        name_style_ = style_for(chart, pitch_);
        names_.clear();
        double longest = 0.0;
        std::size_t most_lines = 1;
        for (const ChartBar& bar : chart.bars) {
            std::vector<std::string> lines{bar.label};
            if (name_style_ == NameStyle::wrapped) {
                lines = wrapped(bar.label, pitch_ - 8.0, kCharacterWidth, kMostLabelLines)
                            .value_or(lines);
            }
            most_lines = std::max(most_lines, lines.size());
            longest = std::max(longest, text_width(bar.label, kCharacterWidth));
            names_.push_back(lines);
            has_counts_ = has_counts_ || bar.n.has_value();
            has_significance_ = has_significance_ || !bar.significance.empty();
        }
        title_ = wrapped_whole(chart.title, width_ - 20.0, kTitleCharacterWidth);
        top_ = 30.0 + kTitleLineHeight * static_cast<double>(title_.size() - 1) + 30.0 +
               (has_significance_ ? 12.0 : 0.0);
        double below = plot_bottom() + 6.0;
        if (name_style_ == NameStyle::turned) {
            // The counts stand across, right under the axis; the turned names under them.
            if (has_counts_) {
                count_line_y_ = below + 10.0;
                below += 14.0;
            }
            names_y_ = below + 4.0;
            below = names_y_ + longest + 8.0;
        } else {
            names_y_ = below + 10.0;
            below = names_y_ + kLabelLineHeight * static_cast<double>(most_lines - 1) + 4.0;
            if (has_counts_) {
                count_line_y_ = below + 12.0;
                below = count_line_y_ + 4.0;
            }
        }
        notes_y_ = below + 20.0;
        notes_.clear();
        for (const std::string& note : chart.footnotes) {
            const std::vector<std::string> lines =
                wrapped_whole(note, width_ - 2.0 * kNoteLeft, kNoteCharacterWidth);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                notes_.push_back({lines[i], i > 0});
            }
        }
        height_ = notes_y_ + kNoteLineHeight * static_cast<double>(notes_.size()) + 4.0;
    }

    // The layout stretched to the proportions the drawing is shown at, so that a chart sized
    // for a slide fills it: wider bars, or a taller plot.
    void fit_proportions(const FoldChart& chart, double wanted) {
        if (wanted > width_ / height_) {
            const double extra = height_ * wanted - width_;
            pitch_ += extra / bar_count_;
            width_ += extra;
            lay_out_texts(chart);
        } else {
            plot_height_ += width_ / wanted - height_;
            lay_out_texts(chart);
        }
    }

    void set_drawn_size(const ChartSize& size) {
        drawn_width_ = width_;
        drawn_height_ = height_;
        if (size.width && size.height) {
            drawn_width_ = *size.width;
            drawn_height_ = *size.height;
        } else if (size.width) {
            drawn_width_ = *size.width;
            drawn_height_ = std::round(height_ * *size.width / width_);
        } else if (size.height) {
            drawn_height_ = *size.height;
            drawn_width_ = std::round(width_ * *size.height / height_);
        } else if (size.least_width && *size.least_width > width_) {
            drawn_width_ = *size.least_width;
            drawn_height_ = std::round(height_ * *size.least_width / width_);
        }
    }

    Scale scale_;
    double bar_count_ = 1.0;
    double pitch_ = kLeastBarPitch;
    double least_width_ = 0.0;
    double width_ = 0.0;
    double height_ = 0.0;
    double drawn_width_ = 0.0;
    double drawn_height_ = 0.0;
    double plot_height_ = kPlotHeight;
    double top_ = 60.0;
    NameStyle name_style_ = NameStyle::one_line;
    std::vector<std::vector<std::string>> names_;
    bool has_counts_ = false;
    bool has_significance_ = false;
    double count_line_y_ = 0.0;
    double names_y_ = 0.0;
    double notes_y_ = 0.0;
    std::vector<NoteLine> notes_;
    std::vector<std::string> title_;
};

void line(std::string& svg, const char* css_class, double x1, double y1, double x2, double y2,
          const std::string& extra = "stroke=\"black\"") {
    svg += std::string("<line class=\"") + css_class + "\" x1=\"" + coordinate(x1) + "\" y1=\"" +
           coordinate(y1) + "\" x2=\"" + coordinate(x2) + "\" y2=\"" + coordinate(y2) + "\" " +
           extra + "/>\n";
}

// A text of one or more lines, each line after the first `line_height` further down.
void text(std::string& svg, const std::string& attributes, double x,
          const std::vector<std::string>& lines, double line_height) {
    svg += "<text " + attributes + ">";
    if (lines.size() == 1) {
        svg += xml_escaped(lines.front());
    } else {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            svg += "<tspan x=\"" + coordinate(x) + "\" dy=\"" +
                   coordinate(i == 0 ? 0.0 : line_height) + "\">" + xml_escaped(lines[i]) +
                   "</tspan>";
        }
    }
    svg += "</text>\n";
}

void axes(std::string& svg, const Layout& layout, const FoldChart& chart) {
    line(svg, "axis", layout.plot_left(), layout.plot_top(), layout.plot_left(),
         layout.plot_bottom());
    // The bars stand on the x axis: at 0, or at the bottom of a log2 axis.
    const double x_axis_y =
        layout.scale().log2() ? layout.plot_bottom() : layout.y(layout.scale().base());
    line(svg, "axis", layout.plot_left(), x_axis_y, layout.plot_right(), x_axis_y);
    for (const Scale::Tick& tick : layout.scale().ticks()) {
        const double y = layout.y(tick.value);
        line(svg, "tick", layout.plot_left() - 5.0, y, layout.plot_left(), y);
        svg += "<text class=\"tick-label\" x=\"" + coordinate(layout.plot_left() - 8.0) +
               "\" y=\"" + coordinate(y + 4.0) + "\" text-anchor=\"end\" font-size=\"11\">" +
               xml_escaped(tick.label) + "</text>\n";
    }
    svg +=
        "<text class=\"y-label\" x=\"0\" y=\"0\" text-anchor=\"middle\" font-size=\"13\" "
        "transform=\"translate(22 " +
        coordinate((layout.plot_top() + layout.plot_bottom()) / 2.0) + ") rotate(-90)\">" +
        xml_escaped(chart.y_label) + "</text>\n";
}

// The error bar: a cap at each end that is the end of the bar; on a log2 axis an end at or
// below 0 has no place, and the whisker runs on to the axis and ends in an open arrow.
void error_bar(std::string& svg, const Layout& layout, double center, const ChartBar& bar,
               std::vector<std::string>& notes) {
    if (!bar.error_low || !bar.error_high || !usable(*bar.error_low) || !usable(*bar.error_high) ||
        !(*bar.error_high > *bar.error_low) || !layout.has_place(*bar.error_high)) {
        return;
    }
    const double cap = std::max(4.0, layout.bar_width() * 0.15);
    const double high = layout.y(*bar.error_high);
    const std::string high_cap =
        "M" + coordinate(center - cap) + " " + coordinate(high) + "H" + coordinate(center + cap);
    if (layout.has_place(*bar.error_low)) {
        const double low = layout.y(*bar.error_low);
        svg += "<path class=\"error\" d=\"M" + coordinate(center) + " " + coordinate(low) + "V" +
               coordinate(high) + high_cap + "M" + coordinate(center - cap) + " " +
               coordinate(low) + "H" + coordinate(center + cap) +
               "\" stroke=\"black\" fill=\"none\"/>\n";
        return;
    }
    const double bottom = layout.plot_bottom();
    svg += "<path class=\"error\" d=\"M" + coordinate(center) + " " + coordinate(bottom) + "V" +
           coordinate(high) + high_cap + "\" stroke=\"black\" fill=\"none\"/>\n";
    svg += "<path class=\"error-arrow\" d=\"M" + coordinate(center - 5.0) + " " +
           coordinate(bottom - 8.0) + "L" + coordinate(center) + " " + coordinate(bottom) + "L" +
           coordinate(center + 5.0) + " " + coordinate(bottom - 8.0) +
           "\" stroke=\"black\" fill=\"none\"/>\n";
    notes.push_back("\u2193 " + bar.label + ": the error bar goes on below the axis, to " +
                    short_value(*bar.error_low));
}

// The single values as dots over the bar, side by side so that equal ones stay apart.
void points(std::string& svg, const Layout& layout, double center, const ChartBar& bar,
            std::vector<std::string>& notes) {
    std::vector<double> drawn;
    std::size_t no_numbers = 0;
    std::size_t not_positive = 0;
    for (const double point : bar.points) {
        if (layout.has_place(point)) {
            drawn.push_back(point);
        } else if (!usable(point)) {
            ++no_numbers;
        } else {
            ++not_positive;
        }
    }
    const auto values = [](std::size_t count) {
        return std::to_string(count) + (count == 1 ? " value" : " values");
    };
    if (not_positive > 0) {
        notes.push_back(bar.label + ": " + values(not_positive) +
                        " of 0 or less not on the log axis");
    }
    if (no_numbers > 0) {
        notes.push_back(bar.label + ": " + values(no_numbers) + " that are no number left out");
    }
    if (drawn.empty()) {
        return;
    }
    const double spacing =
        drawn.size() > 1 ? std::min(2.5 * kPointRadius, layout.bar_width() * 0.6 /
                                                            static_cast<double>(drawn.size() - 1))
                         : 0.0;
    const double first = center - spacing * static_cast<double>(drawn.size() - 1) / 2.0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        svg += "<circle class=\"point\" cx=\"" +
               coordinate(first + spacing * static_cast<double>(i)) + "\" cy=\"" +
               coordinate(layout.y(drawn[i])) + "\" r=\"" + fixed(kPointRadius, 1) +
               "\" fill=\"white\" stroke=\"black\" stroke-width=\"1.2\"><title>" +
               xml_escaped(bar.label) + ": " + xml_escaped(short_value(drawn[i])) +
               "</title></circle>\n";
    }
}

// How far up the bar's pieces reach, for the significance above them.
double top_of(const Layout& layout, const ChartBar& bar) {
    double top = layout.has_place(bar.value) ? layout.y(bar.value) : layout.plot_bottom();
    if (bar.error_high && layout.has_place(*bar.error_high)) {
        top = std::min(top, layout.y(*bar.error_high));
    }
    for (const double point : bar.points) {
        if (layout.has_place(point)) {
            top = std::min(top, layout.y(point) - kPointRadius);
        }
    }
    return std::min(top, layout.y(layout.scale().base()));
}

void name(std::string& svg, const Layout& layout, std::size_t i, double center) {
    const std::string font = "font-size=\"" + fixed(kLabelFontSize, 0) + "\"";
    if (layout.name_style() == NameStyle::turned) {
        svg += "<text class=\"name\" x=\"0\" y=\"0\" text-anchor=\"end\" " + font +
               " transform=\"translate(" + coordinate(center + 4.0) + " " +
               coordinate(layout.names_y()) + ") rotate(-90)\">" +
               xml_escaped(layout.name_lines(i).front()) + "</text>\n";
        return;
    }
    text(svg,
         "class=\"name\" x=\"" + coordinate(center) + "\" y=\"" + coordinate(layout.names_y()) +
             "\" text-anchor=\"middle\" " + font,
         center, layout.name_lines(i), kLabelLineHeight);
}

void bar_group(std::string& svg, const Layout& layout, const ChartBar& bar, std::size_t i,
               std::vector<std::string>& notes) {
    const double center = layout.bar_center(i);
    svg += "<g class=\"group\">\n";
    if (layout.has_place(bar.value)) {
        const double end = layout.y(bar.value);
        const double base = layout.scale().log2() ? layout.y(1.0) : layout.y(0.0);
        svg += "<rect class=\"bar\" x=\"" + coordinate(center - layout.bar_width() / 2.0) +
               "\" y=\"" + coordinate(std::min(end, base)) + "\" width=\"" +
               coordinate(layout.bar_width()) + "\" height=\"" + coordinate(std::fabs(base - end)) +
               "\" fill=\"" + (bar.basal ? kBasalBarColour : kBarColour) + "\"" +
               (bar.basal ? " data-basal=\"true\"" : "") + "><title>" + xml_escaped(bar.label) +
               ": " + fixed(bar.value, 2) + "</title></rect>\n";
    } else {
        notes.push_back(bar.label + (usable(bar.value)
                                         ? ": no bar, its fold of " + short_value(bar.value) +
                                               " has no place on the log axis"
                                         : ": no bar, its fold is no number"));
    }
    error_bar(svg, layout, center, bar, notes);
    points(svg, layout, center, bar, notes);
    if (!bar.significance.empty()) {
        svg += "<text class=\"significance\" x=\"" + coordinate(center) + "\" y=\"" +
               coordinate(top_of(layout, bar) - 6.0) +
               "\" text-anchor=\"middle\" font-size=\"14\" font-weight=\"bold\">" +
               xml_escaped(bar.significance) + "</text>\n";
    }
    name(svg, layout, i, center);
    if (bar.n) {
        svg += "<text class=\"n\" x=\"" + coordinate(center) + "\" y=\"" +
               coordinate(layout.count_line_y()) +
               "\" text-anchor=\"middle\" font-size=\"10\" fill=\"#404040\">n = " +
               std::to_string(*bar.n) + "</text>\n";
    }
    svg += "</g>\n";
}

}  // namespace

std::string fold_chart_svg(const FoldChart& chart, const ChartSize& size) {
    // The notes the drawing itself adds (a whisker that goes on past the axis) take room
    // under the chart too, so they are found first and the chart laid out with them.
    FoldChart noted = chart;
    {
        const Layout first(chart, size);
        std::string unused;
        for (std::size_t i = 0; i < chart.bars.size(); ++i) {
            bar_group(unused, first, chart.bars[i], i, noted.footnotes);
        }
    }
    const Layout layout(noted, size);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fixed(layout.drawn_width(), 0) +
           "\" height=\"" + fixed(layout.drawn_height(), 0) + "\" viewBox=\"0 0 " +
           fixed(layout.width(), 0) + " " + fixed(layout.height(), 0) +
           "\" font-family=\"sans-serif\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    text(svg,
         "class=\"title\" x=\"" + coordinate(layout.width() / 2.0) +
             "\" y=\"30\" text-anchor=\"middle\" font-size=\"" + fixed(kTitleFontSize, 0) +
             "\" font-weight=\"bold\"",
         layout.width() / 2.0, layout.title(), kTitleLineHeight);
    // The line at fold 1 behind the bars, so that it never hides a dot or a star.
    line(svg, "fold-1", layout.plot_left(), layout.y(1.0), layout.plot_right(), layout.y(1.0),
         "stroke=\"#c03030\" stroke-dasharray=\"6 4\"");
    std::vector<std::string> unused_notes;
    for (std::size_t i = 0; i < chart.bars.size(); ++i) {
        bar_group(svg, layout, chart.bars[i], i, unused_notes);
    }
    axes(svg, layout, chart);
    for (std::size_t i = 0; i < layout.notes().size(); ++i) {
        const Layout::NoteLine& note = layout.notes()[i];
        svg += "<text class=\"note\" x=\"" +
               coordinate(note.continued ? 2.0 * kNoteLeft : kNoteLeft) + "\" y=\"" +
               coordinate(layout.notes_y() + kNoteLineHeight * static_cast<double>(i)) +
               "\" font-size=\"" + fixed(kNoteFontSize, 0) + "\">" + xml_escaped(note.text) +
               "</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace vorn
