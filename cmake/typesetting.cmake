# The charts drawn as PNG and PDF (src/reports/svg_render.cpp) and the report typeset as a
# PDF (src/reports/report_pdf.cpp): cairo's image and PDF surfaces, Pango for the report's
# text in DejaVu Sans Mono, librsvg for the SVG charts. VORN loads them with dlopen when it
# first draws or typesets (src/platform/typesetting.cpp), so it is compiled against their
# headers only.
pkg_check_modules(TYPESETTING REQUIRED cairo-png cairo-pdf pangocairo librsvg-2.0)
target_include_directories(vorn_lib SYSTEM PRIVATE ${TYPESETTING_INCLUDE_DIRS})
target_compile_options(vorn_lib PRIVATE ${TYPESETTING_CFLAGS_OTHER})
