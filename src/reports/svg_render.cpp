/*
 * Turns SVG text into PNG or PDF bytes held in a string, or into an error message. Both formats
 * share one path: the SVG is parsed into a handle, its pixel size is checked and rounded up, and
 * one helper draws it onto a cairo surface. They differ in the surface, the scale and the
 * background. Cairo delivers the encoded bytes through a callback that appends to the string
 * returned at the end.
 */
#include "reports/svg_render.h"

#include <cmath>
#include <memory>

#include "platform/typesetting.h"

namespace vorn {

namespace {

// An image larger than this on a side is no slide or page but a mistake, and cairo's
// image surfaces end at 32767.
constexpr double kLargestSide = 16384.0;
// A PDF point is 1/72 inch and a pixel here 1/96 inch, so a chart 960 pixels wide gets a page 720
// points wide.
constexpr double kPointsPerPixel = 72.0 / 96.0;

// cairo, librsvg and GLib, loaded when the first chart is drawn (platform/typesetting.h).
using Handle = std::unique_ptr<RsvgHandle, decltype(TypesettingFunctions::g_object_unref)>;
using Surface =
    std::unique_ptr<cairo_surface_t, decltype(TypesettingFunctions::cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(TypesettingFunctions::cairo_destroy)>;

// The message of a GError, which is freed.
std::string taken_message(const TypesettingFunctions& ts, GError* error, const char* otherwise) {
    if (error == nullptr) {
        return otherwise;
    }
    // The text is copied before the free, since it belongs to the error.
    std::string message = error->message != nullptr ? error->message : otherwise;
    ts.g_error_free(error);
    return message;
}

// Cairo may call this many times for one document, so each piece is appended; `closure` is the
// caller's std::string.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// An empty string means success here; the picture itself stays in the surface for the caller to
// write out.
std::variant<std::string, RenderError> drawn(const TypesettingFunctions& ts, RsvgHandle* handle,
                                             cairo_surface_t* surface, double width, double height,
                                             double scale, bool white_background) {
    const Context context(ts.cairo_create(surface), ts.cairo_destroy);
    if (white_background) {
        ts.cairo_set_source_rgb(context.get(), 1.0, 1.0, 1.0);
        ts.cairo_paint(context.get());
    }
    ts.cairo_scale(context.get(), scale, scale);
    // The viewport is in SVG pixels because the context is already scaled: at 0.75, 960 units
    // cover 720 points.
    const RsvgRectangle viewport{0.0, 0.0, width, height};
    GError* error = nullptr;
    if (!ts.rsvg_handle_render_document(handle, context.get(), &viewport, &error)) {
        return RenderError{"cannot draw the chart: " + taken_message(ts, error, "librsvg failed")};
    }
    // Cairo keeps the first error in the context, so one check after drawing covers the earlier
    // calls too.
    if (ts.cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
        return RenderError{std::string("cannot draw the chart: ") +
                           ts.cairo_status_to_string(ts.cairo_status(context.get()))};
    }
    return std::string();
}

}  // namespace

std::variant<std::string, RenderError> render_svg(std::string_view svg, RenderFormat format) {
    const TypesettingFunctions* loaded = typesetting_functions();
    if (loaded == nullptr) {
        return RenderError{"cannot draw the chart: cairo or librsvg cannot be loaded"};
    }
    const TypesettingFunctions& ts = *loaded;
    GError* error = nullptr;
    const Handle handle(ts.rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                                     svg.size(), &error),
                        ts.g_object_unref);
    if (!handle) {
        return RenderError{"cannot read the chart's SVG: " +
                           taken_message(ts, error, "librsvg failed")};
    }
    // Set before the size is asked for, because lengths in physical units depend on it: 2in
    // becomes 192 pixels.
    ts.rsvg_handle_set_dpi(handle.get(), 96.0);
    double width = 0.0;
    double height = 0.0;
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    if (!ts.rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) ||
        !(width >= 1.0 && height >= 1.0 && width <= kLargestSide && height <= kLargestSide)) {
        return RenderError{"the chart has no size in pixels that can be drawn"};
    }
    // Rounded up so that a fractional edge is not cut off: 640.2 becomes 641.
    width = std::ceil(width);
    height = std::ceil(height);
    // Declared before the surfaces, so it outlives them: a PDF surface destroyed on an error
    // return can still write into it.
    std::string bytes;
    if (format == RenderFormat::png) {
        const Surface surface(
            ts.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                          static_cast<int>(height)),
            ts.cairo_surface_destroy);
        if (ts.cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            return RenderError{"no memory for a picture of that size"};
        }
        auto result = drawn(ts, handle.get(), surface.get(), width, height, 1.0, true);
        if (std::holds_alternative<RenderError>(result)) {
            return result;
        }
        if (ts.cairo_surface_write_to_png_stream(surface.get(), append_bytes, &bytes) !=
            CAIRO_STATUS_SUCCESS) {
            return RenderError{"cannot write the chart as PNG"};
        }
        return bytes;
    }
    const Surface surface(
        ts.cairo_pdf_surface_create_for_stream(append_bytes, &bytes, width * kPointsPerPixel,
                                               height * kPointsPerPixel),
        ts.cairo_surface_destroy);
    ts.cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "VORN");
    auto result = drawn(ts, handle.get(), surface.get(), width, height, kPointsPerPixel, false);
    if (std::holds_alternative<RenderError>(result)) {
        return result;
    }
    // Finishing writes out the rest of the PDF, so `bytes` is complete only afterwards, and the
    // status check must follow to catch a failure in that last step.
    ts.cairo_surface_finish(surface.get());
    if (ts.cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return RenderError{"cannot write the chart as PDF"};
    }
    return bytes;
}

}  // namespace vorn
