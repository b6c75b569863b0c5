/*
 * Collects print jobs in a string the test owns. Once a sink is attached, open_job gives each job
 * that string, the pending fault and the current format; the job gathers its bytes privately and
 * adds them to the sink when it finishes.
 */
#include "support/memory_printer.h"

#include "platform/printer.h"

namespace {

PrinterFault next_fault = PrinterFault::kNone;
DocumentFormat job_format = DocumentFormat::kRaw;

class MemoryJob final : public PrintJob {
  public:
    MemoryJob(std::string& sink, PrinterFault fault, DocumentFormat format)
        : sink_(sink), fault_(fault), format_(format) {}

    DocumentFormat format() const override { return format_; }

    bool write(const char* bytes, std::size_t length) override {
        if (fault_ == PrinterFault::kWrite) {
            return false;
        }
        bytes_.append(bytes, length);
        return true;
    }
    bool finish() override {
        // Any fault fails here, kWrite included, so the sink only receives jobs without one.
        if (fault_ != PrinterFault::kNone) {
            return false;
        }
        sink_ += bytes_;
        return true;
    }
    // Nothing to undo, since the bytes reach the sink only in finish.
    void cancel() override {}

  private:
    std::string& sink_;
    PrinterFault fault_;
    DocumentFormat format_;
    std::string bytes_;
};

class MemoryPrinter final : public PrinterBackend {
  public:
    std::string* sink = nullptr;

    PrintJob* open_job() override {
        // Taken and cleared at opening, so a fault hits one job only, while job_format stays for
        // later ones.
        const PrinterFault fault = next_fault;
        next_fault = PrinterFault::kNone;
        return new MemoryJob(*sink, fault, job_format);
    }
};

MemoryPrinter memory_printer;

}  // namespace

void printer_print_into(std::string* sink) {
    memory_printer.sink = sink;
    // A null sink detaches the printer, as open_job needs a string to refer to.
    printer_attach(sink != nullptr ? &memory_printer : nullptr);
}

void printer_fail_next_job(PrinterFault fault) {
    next_fault = fault;
}

void printer_take_pdf(bool pdf) {
    job_format = pdf ? DocumentFormat::kPdf : DocumentFormat::kRaw;
}
