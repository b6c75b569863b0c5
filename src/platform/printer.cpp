// The printer layer: a print job goes to CUPS, or into memory while the tests ask for it.
#include "platform/printer.h"

#include "platform/printer_cups.h"

struct PrintJob {
    CupsJob* cups = nullptr;  // nullptr: the job prints into the test sink
    std::string bytes;
    PrinterFault fault = PrinterFault::kNone;
};

namespace {

std::string* memory_sink = nullptr;
PrinterFault next_fault = PrinterFault::kNone;

PrintJob* memory_job() {
    auto* job = new PrintJob;
    job->fault = next_fault;
    next_fault = PrinterFault::kNone;
    return job;
}

}  // namespace

PrintJob* printer_open() {
    if (memory_sink != nullptr) {
        return memory_job();
    }
    CupsJob* cups = cups_job_open();
    if (cups == nullptr) {
        return nullptr;
    }
    auto* job = new PrintJob;
    job->cups = cups;
    return job;
}

bool printer_write(PrintJob* job, const char* bytes, std::size_t length) {
    if (job->cups != nullptr) {
        return cups_job_write(job->cups, bytes, length);
    }
    if (job->fault == PrinterFault::kWrite) {
        return false;
    }
    job->bytes.append(bytes, length);
    return true;
}

bool printer_close(PrintJob* job) {
    bool accepted = false;
    if (job->cups != nullptr) {
        accepted = cups_job_finish(job->cups);
    } else if (memory_sink != nullptr && job->fault == PrinterFault::kNone) {
        *memory_sink += job->bytes;
        accepted = true;
    }
    delete job;
    return accepted;
}

void printer_abandon(PrintJob* job) {
    if (job != nullptr && job->cups != nullptr) {
        cups_job_cancel(job->cups);
    }
    delete job;
}

void printer_print_into(std::string* sink) {
    memory_sink = sink;
}

void printer_fail_next_job(PrinterFault fault) {
    next_fault = fault;
}
