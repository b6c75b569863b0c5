// The printed report: the title box, the assay header and one line per sample, sent to the
// printer as raw bytes (CR LF line ends, code page 437 frame bytes, a final form feed), or,
// to a printer that takes documents, typeset as a PDF on the system's paper.
#include <string>

#include "calc/calc.h"
#include "core/cp437.h"
#include "core/dos_text.h"
#include "core/fold_calculation.h"
#include "core/report_text.h"
#include "platform/paper_size.h"
#include "platform/printer.h"
#include "platform/wall_clock.h"
#include "reports/report_pdf.h"
#include "reports/reports.h"
#include "shell/dataset.h"
#include "shell/shell.h"
#include "vorn_version.h"

namespace {

constexpr char kFormFeed = '\x0C';

// The report as the printer takes it: CR LF line ends and a form feed that ejects the page.
std::string printer_bytes() {
    const vorn::Assay assay = assay_of_data_set();
    std::string bytes = vorn::to_dos_text(vorn::report_text(
        assay, vorn::calculate_folds(assay, settings_of_data_set()), ds.filename_out));
    bytes += kFormFeed;
    return bytes;
}

// The same report typeset for a printer that takes PDF; empty when it cannot be made.
std::string printer_pdf() {
    const vorn::Assay assay = assay_of_data_set();
    const vorn::FoldResults results = vorn::calculate_folds(assay, settings_of_data_set());
    const vorn::TypesetReport report{vorn::report_lines(assay, results, ds.filename_out), {}, {}};
    const vorn::PdfInfo info{cp437_to_utf8(ds.filename_out), std::string("vorn ") + kVornVersion,
                             utc_now_iso8601()};
    return vorn::report_pdf({report}, system_paper_size(), info);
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

// Sends the whole report; false when the printer refused it.
bool print_report() {
    const std::string bytes =
        printer_format(ds.fp4) == DocumentFormat::kPdf ? printer_pdf() : printer_bytes();
    if (bytes.empty() || !printer_write(ds.fp4, bytes.data(), bytes.size())) {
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
