// The printer of the tests: jobs print into memory, and can be made to fail as a printer
// that refuses or loses a job does.
#pragma once

#include <string>

// While `sink` is set, a memory printer is attached and a job that is finished appends its
// bytes there; nullptr attaches no printer at all.
void printer_print_into(std::string* sink);
// The next job fails, at its first write or when it is finished.
enum class PrinterFault { kNone, kWrite, kClose };
void printer_fail_next_job(PrinterFault fault);
// Jobs from now on say they take PDF (true) or raw bytes (false, as at the start).
void printer_take_pdf(bool pdf);
