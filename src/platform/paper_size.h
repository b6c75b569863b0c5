// The paper the system prints on: the size the administrator or the user named for every
// program, so that a report typeset by VORN fills the sheets in the printer's tray.
#pragma once

#include <string>

// A sheet's size in PostScript points (1/72 inch), upright.
struct PaperSize {
    double width = 0.0;
    double height = 0.0;
};

// A4: where the system names no paper at all.
constexpr PaperSize kPaperA4{595.276, 841.89};

// The size libpaper names (PAPERSIZE, else the file in PAPERCONF or /etc/papersize, as
// `paperconf` reads them), else the one of the user's LC_PAPER locale, else A4. libpaper
// is loaded from `libpaper` when this is called; a paper name it does not know counts as
// none. Never fails.
PaperSize system_paper_size(const char* libpaper = "libpaper.so.1");
