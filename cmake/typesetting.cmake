# The report typeset as a PDF (src/reports/report_pdf.cpp): cairo's PDF surface, Pango for
# the text in DejaVu Sans Mono, librsvg for the fold charts drawn on the same pages. VORN
# loads them with dlopen when it first typesets a report (src/platform/typesetting.cpp), so
# it is compiled against their headers only.
pkg_check_modules(TYPESETTING REQUIRED cairo-pdf pangocairo librsvg-2.0)
target_include_directories(vorn_lib SYSTEM PRIVATE ${TYPESETTING_INCLUDE_DIRS})
target_compile_options(vorn_lib PRIVATE ${TYPESETTING_CFLAGS_OTHER})
