# The report typeset as a PDF (src/reports/report_pdf.cpp): cairo's PDF surface, Pango for
# the text in DejaVu Sans Mono, librsvg for the fold charts drawn on the same pages.
pkg_check_modules(TYPESETTING REQUIRED IMPORTED_TARGET cairo-pdf pangocairo librsvg-2.0)
target_link_libraries(vorn_lib PUBLIC PkgConfig::TYPESETTING)
