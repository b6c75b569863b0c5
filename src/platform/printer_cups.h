// Raw print jobs on the user's default CUPS destination: the printer backend of VORN.
#pragma once

#include <memory>

#include "platform/printer.h"

struct CupsFunctions;

class CupsPrinter final : public PrinterBackend {
  public:
    // `library` is loaded when the first job is opened.
    explicit CupsPrinter(const char* library = "libcups.so.2");
    ~CupsPrinter() override;
    CupsPrinter(const CupsPrinter&) = delete;
    CupsPrinter& operator=(const CupsPrinter&) = delete;

    // Loads libcups the first time, connects to the CUPS server, finds the default
    // destination (lpoptions, PRINTER and LPDEST are honoured) and starts a raw job there.
    // nullptr when libcups cannot be loaded, no server answers, there is no default
    // destination, or the destination is stopped or not accepting jobs. Every step is
    // bounded by a timeout of a few seconds.
    PrintJob* open_job() override;

  private:
    bool load();

    const char* library_;
    std::unique_ptr<CupsFunctions> cups_;
    bool loaded_ = false;
};
