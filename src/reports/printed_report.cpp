// The printed report: the title box, the assay header and one line per sample, sent to the
// printer as raw bytes (CR LF line ends, code page 437 frame bytes, a final form feed).
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "calc/calc.h"
#include "platform/format_check.h"
#include "platform/printer.h"
#include "reports/reports.h"
#include "shell/dataset.h"
#include "shell/frame_chars.h"
#include "shell/shell.h"

namespace {

// The screen's frame characters, printed as their code page 437 bytes.
constexpr char kTopLeft = static_cast<char>(kFrameTopLeft);
constexpr char kTopRight = static_cast<char>(kFrameTopRight);
constexpr char kBottomLeft = static_cast<char>(kFrameBottomLeft);
constexpr char kBottomRight = static_cast<char>(kFrameBottomRight);
constexpr char kHorizontal = static_cast<char>(kFrameHorizontal);
constexpr char kVertical = static_cast<char>(kFrameVertical);
constexpr char kFormFeed = '\x0C';

// Set by the first write the printer refuses; the rest of the report is then not sent, so
// that a printer gone away costs one timeout and not one per line.
bool job_failed = false;

void print_bytes(const char* bytes, std::size_t length) {
    if (!job_failed && !printer_write(ds.fp4, bytes, length)) {
        job_failed = true;
    }
}

void print_text(const char* text) {
    print_bytes(text, std::strlen(text));
}

void print_char(char byte) {
    print_bytes(&byte, 1);
}

void print_repeated(char byte, int count) {
    for (int i = 0; i < count; ++i) {
        print_char(byte);
    }
}

void print_f(const char* format, ...) VORN_PRINTF(1, 2);
void print_f(const char* format, ...) {
    // Wide enough for any double with two decimals; a piece of the report is never longer.
    char text[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length > 0) {
        print_bytes(text, std::strlen(text));
    }
}

void title_box() {
    print_text("\r\n");
    print_char(' ');
    print_char(kTopLeft);
    print_repeated(kHorizontal, 76);
    print_char(kTopRight);
    print_text("\r\n");
    print_char(' ');
    print_char(kVertical);
    print_f("                            %13s", ds.filename_out);
    print_repeated(' ', 35);
    print_char(kVertical);
    print_text("\r\n");
    print_char(' ');
    print_char(kBottomLeft);
    print_repeated(kHorizontal, 76);
    print_char(kBottomRight);
    print_text("\r\n");
}

void assay_header() {
    print_repeated(' ', 28);
    print_f("Cell line used was %s\r\n", ds.cell_line);
    print_f("            CAT target was %-15s", ds.cat_target);
    print_f("  Counts from the blank = %.2f\r\n", ds.blank_counts);
    print_f("       Correction factor is %.2f", ds.t_cor_factor);
    print_f("               %s ", shown_basal_name());
    print_text("is basal level (1 fold)\r\n\r\n");
}

void table_heading() {
    print_text("      #   Clone            Initial     T-Corr.");
    print_text("     B.-Corr.    Times fold\r\n ");
    print_repeated(kHorizontal, 78);
    print_text("\r\n");
}

void sample_lines() {
    for (int i = 1, safe_brake = 0; ds.init_counts[i] != 0.0 && safe_brake < kMaxSamples;
         ++i, ++safe_brake) {
        print_f("     %2d. %-15s", i, ds.sample_name[i]);
        print_f("%10.2f ", ds.init_counts[i]);
        print_f(" %10.2f", ds.tcor_counts[i]);
        print_f("   %10.2f ", ds.tcor_bcor_counts[i]);
        print_f("  %9.2f\r\n", ds.x_fold[i]);
    }
}

void closing_line() {
    print_char(' ');
    print_repeated(kHorizontal, 78);
    print_char(kFormFeed);
}

void save_first_dialog() {
    make_window();
    write_at(4, 4, "You need to save you results first?");
    write_at(2, 5, "If printer is off they might be lost!");
    write_at(10, 8, "Press ENTER to continue");
    pause_me(0);
    restore_screen();
}

void printer_dialog() {
    make_window();
    write_at(5, 4, "Your printer is not responding");
    write_at(8, 5, "Fix it and then try again");
    write_at(9, 7, "Press ENTER to continue");
    pause_me(0);
    restore_screen();
}

// Sends the whole report; false when the printer refused part of it or the job itself.
bool print_report() {
    job_failed = false;
    title_box();
    assay_header();
    table_heading();
    sample_lines();
    closing_line();
    if (job_failed) {
        printer_abandon(ds.fp4);
        ds.fp4 = nullptr;
        return false;
    }
    const bool accepted = printer_close(ds.fp4);
    ds.fp4 = nullptr;
    return accepted;
}

}  // namespace

void send_to_printer() {
    if (ds.init_counts[1] == 0.0) {
        nothing_entered_dialog(7, "What do you want me to print?");
        return;
    }
    if (ds.saved_yes == 0) {
        save_first_dialog();
        return;
    }
    calculate_all();
    ds.fp4 = printer_open();
    if (ds.fp4 == nullptr || !print_report()) {
        printer_dialog();
    }
}
