// The printer: a raw print job on the user's default CUPS destination. The report's bytes
// reach the printer unchanged.
#pragma once

#include <cstddef>
#include <string>

struct PrintJob;

// Opens a job; nullptr when no printer can take one.
PrintJob* printer_open();
// Sends bytes; false when the job failed.
bool printer_write(PrintJob* job, const char* bytes, std::size_t length);
// Finishes the job; false when the printer did not accept it. The handle is gone afterwards.
bool printer_close(PrintJob* job);
// Cancels a job that is still open (on the way out of the program). Accepts nullptr.
void printer_abandon(PrintJob* job);

// Test hook: while `sink` is set, jobs print into it instead of reaching CUPS; a job that
// is finished appends its bytes there.
void printer_print_into(std::string* sink);
// Test hook: the next job that prints into the sink fails, at its first write or when it
// is finished, as a job does that the printer refuses or loses on the way.
enum class PrinterFault { kNone, kWrite, kClose };
void printer_fail_next_job(PrinterFault fault);
