// The typeset report: cairo's PDF surface, Pango for the text, librsvg for the charts (all
// three loaded when the first report is typeset: platform/typesetting.h).
//
// Every line is laid out on its own at a fixed pitch, the font's full height: the frame's
// box-drawing glyphs reach from the font's descent to its ascent, so the vertical lines of
// one row meet those of the next, and the columns stay those of the raw report because the
// font is monospaced.
#include "reports/report_pdf.h"

#include <algorithm>
#include <memory>

#include "core/cp437.h"
#include "platform/typesetting.h"

namespace vorn {

namespace {

constexpr const char* kFontFamily = "DejaVu Sans Mono";
// The widest line: 79 columns, and entry 100's line one more.
constexpr int kColumns = 80;
constexpr double kLargestFontSize = 10.0;       // points
constexpr double kMargin = 15.0 * 72.0 / 25.4;  // 15 mm on every side

// An object of the libraries, freed by the function the library frees it with.
template <typename T, typename Free>
using Owned = std::unique_ptr<T, Free>;
using Surface = Owned<cairo_surface_t, decltype(TypesettingFunctions::cairo_surface_destroy)>;
using Cairo = Owned<cairo_t, decltype(TypesettingFunctions::cairo_destroy)>;
using Layout = Owned<PangoLayout, decltype(TypesettingFunctions::g_object_unref)>;
using FontDescription =
    Owned<PangoFontDescription, decltype(TypesettingFunctions::pango_font_description_free)>;
using SvgHandle = Owned<RsvgHandle, decltype(TypesettingFunctions::g_object_unref)>;

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Lines one below the other on the pages of one document, in one font.
class Typesetter {
  public:
    Typesetter(const TypesettingFunctions& ts, cairo_t* cr, const PaperSize& paper)
        : ts_(ts),
          cr_(cr),
          paper_(paper),
          layout_(ts.pango_cairo_create_layout(cr), ts.g_object_unref) {
        // Outlines as the font draws them, not fitted to a screen's pixels: the same
        // advance in every column, at any size.
        cairo_font_options_t* options = ts.cairo_font_options_create();
        ts.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        ts.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        ts.pango_cairo_context_set_font_options(ts.pango_layout_get_context(layout_.get()),
                                                options);
        ts.cairo_font_options_destroy(options);
        ts.pango_layout_context_changed(layout_.get());
        set_font_size(kLargestFontSize);
        // Smaller where 80 columns would not fit between the margins.
        const double fitting =
            kLargestFontSize * (paper.width - 2.0 * kMargin) / (kColumns * advance_);
        if (fitting < kLargestFontSize) {
            set_font_size(fitting);
        }
    }

    // How many more lines the page has room for.
    int lines_left() const {
        return static_cast<int>((paper_.height - kMargin - y_) / pitch_ + 1e-9);
    }

    void line(const std::string& utf8) {
        ts_.pango_layout_set_text(layout_.get(), utf8.data(), static_cast<int>(utf8.size()));
        ts_.cairo_move_to(cr_, kMargin, y_);
        ts_.pango_cairo_show_layout(cr_, layout_.get());
        y_ += pitch_;
    }

    void new_page() {
        ts_.cairo_show_page(cr_);
        y_ = kMargin;
    }

  private:
    void set_font_size(double size) {
        const FontDescription font(ts_.pango_font_description_from_string(kFontFamily),
                                   ts_.pango_font_description_free);
        ts_.pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
        ts_.pango_layout_set_font_description(layout_.get(), font.get());
        ts_.pango_layout_set_text(layout_.get(), "0", 1);
        PangoRectangle logical;
        ts_.pango_layout_get_extents(layout_.get(), nullptr, &logical);
        advance_ = static_cast<double>(logical.width) / PANGO_SCALE;
        pitch_ = static_cast<double>(logical.height) / PANGO_SCALE;
    }

    const TypesettingFunctions& ts_;
    cairo_t* cr_;
    PaperSize paper_;
    Layout layout_;
    double advance_ = 0.0;
    double pitch_ = 0.0;
    double y_ = kMargin;
};

void typeset_report(Typesetter& page, const ReportLines& lines, const std::string& note) {
    for (const std::string& line : lines.opening) {
        page.line(cp437_to_utf8(line));
    }
    for (const std::string& line : lines.heading) {
        page.line(cp437_to_utf8(line));
    }
    for (std::size_t i = 0; i < lines.rows.size(); ++i) {
        // The last row keeps the closing rule (and the note) with it.
        const int needed = i + 1 == lines.rows.size() ? (note.empty() ? 2 : 3) : 1;
        if (page.lines_left() < needed) {
            page.new_page();
            for (const std::string& line : lines.heading) {
                page.line(cp437_to_utf8(line));
            }
        }
        page.line(cp437_to_utf8(lines.rows[i]));
    }
    page.line(cp437_to_utf8(lines.closing));
    if (!note.empty()) {
        page.line(note);
    }
}

// How large a chart of `svg_width` x `svg_height` is drawn between the margins of `paper`.
double chart_scale(const PaperSize& paper, double svg_width, double svg_height) {
    return std::min((paper.width - 2.0 * kMargin) / svg_width,
                    (paper.height - 2.0 * kMargin) / svg_height);
}

// The paper that the chart's page is: upright, or turned to landscape where that draws the
// chart a quarter larger or more. A chart of many groups is far wider than tall, and
// across an upright page its labels would be a few points high.
PaperSize chart_paper(const TypesettingFunctions& ts, RsvgHandle* handle, const PaperSize& paper) {
    double svg_width = 0.0;
    double svg_height = 0.0;
    if (!ts.rsvg_handle_get_intrinsic_size_in_pixels(handle, &svg_width, &svg_height) ||
        svg_width <= 0.0 || svg_height <= 0.0) {
        return paper;
    }
    const PaperSize turned{paper.height, paper.width};
    const bool turn =
        paper.height > paper.width && chart_scale(turned, svg_width, svg_height) >=
                                          1.25 * chart_scale(paper, svg_width, svg_height);
    return turn ? turned : paper;
}

// The chart, as wide as the margins allow (and no taller than the page), from the top of
// a page of its own, which is turned to landscape for a wide chart.
bool draw_chart(const TypesettingFunctions& ts, cairo_t* cr, cairo_surface_t* surface,
                const PaperSize& paper, const std::string& svg) {
    GError* error = nullptr;
    const SvgHandle handle(ts.rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                                        svg.size(), &error),
                           ts.g_object_unref);
    if (handle == nullptr) {
        ts.g_clear_error(&error);
        return false;
    }
    const PaperSize page = chart_paper(ts, handle.get(), paper);
    ts.cairo_pdf_surface_set_size(surface, page.width, page.height);
    const double width = page.width - 2.0 * kMargin;
    const double height = page.height - 2.0 * kMargin;
    double svg_width = 0.0;
    double svg_height = 0.0;
    RsvgRectangle viewport{kMargin, kMargin, width, height};
    if (ts.rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &svg_width, &svg_height) &&
        svg_width > 0.0 && svg_height > 0.0) {
        viewport.height = std::min(height, width * svg_height / svg_width);
    }
    const bool drawn = ts.rsvg_handle_render_document(handle.get(), cr, &viewport, &error) != FALSE;
    ts.g_clear_error(&error);
    return drawn;
}

void set_metadata(const TypesettingFunctions& ts, cairo_surface_t* surface, const PdfInfo& info) {
    ts.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
    ts.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, info.creator.c_str());
    if (!info.created.empty()) {
        ts.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE,
                                          info.created.c_str());
    }
}

}  // namespace

std::string report_pdf(const std::vector<TypesetReport>& reports, const PaperSize& paper,
                       const PdfInfo& info) {
    const TypesettingFunctions* loaded = typesetting_functions();
    if (loaded == nullptr) {
        return {};
    }
    const TypesettingFunctions& ts = *loaded;
    std::string pdf;
    const Surface surface(
        ts.cairo_pdf_surface_create_for_stream(append_bytes, &pdf, paper.width, paper.height),
        ts.cairo_surface_destroy);
    set_metadata(ts, surface.get(), info);
    bool drawn = true;
    {
        const Cairo cr(ts.cairo_create(surface.get()), ts.cairo_destroy);
        ts.cairo_set_source_rgb(cr.get(), 0.0, 0.0, 0.0);
        Typesetter page(ts, cr.get(), paper);
        for (std::size_t i = 0; i < reports.size() && drawn; ++i) {
            if (i > 0) {
                page.new_page();
                // Upright again after a chart's page that was turned.
                ts.cairo_pdf_surface_set_size(surface.get(), paper.width, paper.height);
            }
            typeset_report(page, reports[i].lines, reports[i].note);
            if (!reports[i].chart_svg.empty()) {
                page.new_page();
                drawn = draw_chart(ts, cr.get(), surface.get(), paper, reports[i].chart_svg);
                ts.cairo_set_source_rgb(cr.get(), 0.0, 0.0, 0.0);
            }
        }
        drawn = drawn && ts.cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
    }
    ts.cairo_surface_finish(surface.get());
    if (!drawn || ts.cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return {};
    }
    return pdf;
}

}  // namespace vorn
