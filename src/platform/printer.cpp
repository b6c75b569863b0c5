// The printer layer: the calls the report makes, on whichever backend is attached.
#include "platform/printer.h"

namespace {

// Not owned: nothing here deletes it, so it must outlive its use. While it is null, printer_open
// gives nullptr.
PrinterBackend* printer_backend = nullptr;

}  // namespace

void printer_attach(PrinterBackend* backend) {
    printer_backend = backend;
}

PrintJob* printer_open() {
    return printer_backend != nullptr ? printer_backend->open_job() : nullptr;
}

DocumentFormat printer_format(const PrintJob* job) {
    return job->format();
}

bool printer_write(PrintJob* job, const char* bytes, std::size_t length) {
    return job->write(bytes, length);
}

bool printer_close(PrintJob* job) {
    // The result is kept before the delete, which happens whether or not the job was accepted.
    const bool accepted = job->finish();
    delete job;
    return accepted;
}

void printer_abandon(PrintJob* job) {
    if (job != nullptr) {
        job->cancel();
        delete job;
    }
}
