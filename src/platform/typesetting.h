// cairo, Pango and librsvg, the libraries that typeset the report as a PDF and draw the
// charts as PNG and PDF, loaded when they are first needed rather than linked: with them
// linked, every start of VORN maps some forty more shared libraries (GLib, fontconfig,
// HarfBuzz, librsvg's own) and takes well over twice the memory, in a program that many
// sessions never draw anything in. Their headers still give every function's type and the
// constants.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>

// Every function the chart renderer and the typesetter call, library by library.
#define VORN_CAIRO_FUNCTIONS(X)            \
    X(cairo_create)                        \
    X(cairo_destroy)                       \
    X(cairo_font_options_create)           \
    X(cairo_font_options_destroy)          \
    X(cairo_font_options_set_hint_metrics) \
    X(cairo_font_options_set_hint_style)   \
    X(cairo_image_surface_create)          \
    X(cairo_move_to)                       \
    X(cairo_paint)                         \
    X(cairo_pdf_surface_create_for_stream) \
    X(cairo_pdf_surface_set_metadata)      \
    X(cairo_pdf_surface_set_size)          \
    X(cairo_scale)                         \
    X(cairo_set_source_rgb)                \
    X(cairo_show_page)                     \
    X(cairo_status)                        \
    X(cairo_status_to_string)              \
    X(cairo_surface_destroy)               \
    X(cairo_surface_finish)                \
    X(cairo_surface_status)                \
    X(cairo_surface_write_to_png_stream)
#define VORN_PANGO_FUNCTIONS(X)                 \
    X(pango_font_description_free)              \
    X(pango_font_description_from_string)       \
    X(pango_font_description_set_absolute_size) \
    X(pango_layout_context_changed)             \
    X(pango_layout_get_context)                 \
    X(pango_layout_get_extents)                 \
    X(pango_layout_set_font_description)        \
    X(pango_layout_set_text)
#define VORN_PANGOCAIRO_FUNCTIONS(X)        \
    X(pango_cairo_context_set_font_options) \
    X(pango_cairo_create_layout)            \
    X(pango_cairo_show_layout)
#define VORN_GLIB_FUNCTIONS(X) \
    X(g_clear_error)           \
    X(g_error_free)
#define VORN_GOBJECT_FUNCTIONS(X) X(g_object_unref)
#define VORN_RSVG_FUNCTIONS(X)                  \
    X(rsvg_handle_get_intrinsic_size_in_pixels) \
    X(rsvg_handle_new_from_data)                \
    X(rsvg_handle_render_document)              \
    X(rsvg_handle_set_dpi)

// The functions as loaded, each with the type of its prototype.
struct TypesettingFunctions {
#define VORN_TYPESETTING_POINTER(name) decltype(&::name) name = nullptr;
    VORN_CAIRO_FUNCTIONS(VORN_TYPESETTING_POINTER)
    VORN_PANGO_FUNCTIONS(VORN_TYPESETTING_POINTER)
    VORN_PANGOCAIRO_FUNCTIONS(VORN_TYPESETTING_POINTER)
    VORN_GLIB_FUNCTIONS(VORN_TYPESETTING_POINTER)
    VORN_GOBJECT_FUNCTIONS(VORN_TYPESETTING_POINTER)
    VORN_RSVG_FUNCTIONS(VORN_TYPESETTING_POINTER)
#undef VORN_TYPESETTING_POINTER
};

// The libraries' functions, loaded the first time this is asked and kept for the rest of
// the run; nullptr when a library cannot be loaded or lacks a function (it is tried again
// the next time).
const TypesettingFunctions* typesetting_functions();
