// Print jobs on the user's default CUPS destination: the printer backend of VORN.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer.h"

struct CupsFunctions;

// The document for a queue, from what it says of itself: a raw queue ("Local Raw Printer")
// prints the report's bytes as they are, and so does one that takes raw jobs or octet
// streams but no PDF; any queue that takes PDF gets the typeset report, which CUPS converts
// for a driverless printer. nullopt: it takes neither.
std::optional<DocumentFormat> document_format_for(bool raw_queue,
                                                  const std::vector<std::string>& formats);

class CupsPrinter final : public PrinterBackend {
  public:
    // `library` is loaded when the first job is opened.
    explicit CupsPrinter(const char* library = "libcups.so.2");
    ~CupsPrinter() override;
    CupsPrinter(const CupsPrinter&) = delete;
    CupsPrinter& operator=(const CupsPrinter&) = delete;

    // Loads libcups the first time, connects to the CUPS server, finds the default
    // destination (lpoptions, PRINTER and LPDEST are honoured), asks it what it prints and
    // starts a job there in the format document_format_for() chooses. nullptr when libcups
    // cannot be loaded, no server answers, there is no default destination, the
    // destination is stopped or not accepting jobs, or it takes neither format. Every step
    // is bounded by a timeout of a few seconds.
    PrintJob* open_job() override;

  private:
    bool load();

    const char* library_;
    std::unique_ptr<CupsFunctions> cups_;
    bool loaded_ = false;
};
