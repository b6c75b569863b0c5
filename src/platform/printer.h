// The printer: a print job on whichever printer backend is attached (the user's default
// CUPS destination in VORN itself). A printer that prints what it is sent as it comes gets
// the report's bytes unchanged; one that takes documents gets the report as a PDF.
#pragma once

#include <cstddef>

// What a job's document is.
enum class DocumentFormat {
    kRaw,  // the report's bytes, for a printer that prints them as they come
    kPdf,  // the typeset report, for a printer that takes PDF (or one CUPS converts it for)
};

// One job on a printer backend.
struct PrintJob {
    virtual ~PrintJob() = default;
    // The document the job was started for.
    virtual DocumentFormat format() const { return DocumentFormat::kRaw; }
    // Sends bytes; false when the job failed.
    virtual bool write(const char* bytes, std::size_t length) = 0;
    // Finishes the job; true when the printer accepted it.
    virtual bool finish() = 0;
    // Cancels a job that is still open (on the way out of the program).
    virtual void cancel() = 0;
};

class PrinterBackend {
  public:
    virtual ~PrinterBackend() = default;
    // A new job; nullptr when no printer can take one.
    virtual PrintJob* open_job() = 0;
};

// Connects the backend that jobs go to (nullptr: none, no printer takes a job).
void printer_attach(PrinterBackend* backend);

// Opens a job; nullptr when no printer can take one.
PrintJob* printer_open();
// The document the job takes.
DocumentFormat printer_format(const PrintJob* job);
// Sends bytes; false when the job failed.
bool printer_write(PrintJob* job, const char* bytes, std::size_t length);
// Finishes the job; false when the printer did not accept it. The handle is gone afterwards.
bool printer_close(PrintJob* job);
// Cancels a job that is still open (on the way out of the program). Accepts nullptr.
void printer_abandon(PrintJob* job);
