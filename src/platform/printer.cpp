// Placeholder printer: until the CUPS layer is built, every job prints into the test sink
// or fails, so the report code can be written and tested against this interface.
#include "platform/printer.h"

struct PrintJob {
    std::string bytes;
};

namespace {
std::string* memory_sink = nullptr;
}

PrintJob* printer_open() { return memory_sink != nullptr ? new PrintJob : nullptr; }

bool printer_write(PrintJob* job, const char* bytes, std::size_t length) {
    job->bytes.append(bytes, length);
    return true;
}

bool printer_close(PrintJob* job) {
    const bool ok = memory_sink != nullptr;
    if (ok) {
        *memory_sink += job->bytes;
    }
    delete job;
    return ok;
}

void printer_abandon(PrintJob* job) { delete job; }

void printer_print_into(std::string* sink) { memory_sink = sink; }
