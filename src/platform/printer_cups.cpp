// Print jobs through libcups. VORN opens its own connection to the server with short
// timeouts and does every request on it: libcups's own default connection can wait far
// longer than a user at a full-screen program will, for a server that accepts and never
// answers.
//
// libcups is loaded when the first job is opened, not linked: it brings in 28 more shared
// libraries (TLS, Kerberos, D-Bus, ...) that would double VORN's resident memory and take
// most of its start-up time, in a program that many sessions never print from. The CUPS
// headers still give every function's type and the constants.
#include "platform/printer_cups.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Every libcups function the printer layer calls.
#define VORN_CUPS_FUNCTIONS(X) \
    X(cupsCancelJob2)          \
    X(cupsCreateJob)           \
    X(cupsDoRequest)           \
    X(cupsEncryption)          \
    X(cupsFinishDocument)      \
    X(cupsFreeDests)           \
    X(cupsGetNamedDest)        \
    X(cupsGetOption)           \
    X(cupsServer)              \
    X(cupsSetPasswordCB2)      \
    X(cupsStartDocument)       \
    X(cupsWriteRequestData)    \
    X(httpAssembleURIf)        \
    X(httpClose)               \
    X(httpConnect2)            \
    X(httpSetTimeout)          \
    X(ippAddString)            \
    X(ippAddStrings)           \
    X(ippDelete)               \
    X(ippFindAttribute)        \
    X(ippGetCount)             \
    X(ippGetStatusCode)        \
    X(ippGetString)            \
    X(ippNewRequest)           \
    X(ippPort)

// The functions as loaded, each with the type of its prototype.
struct CupsFunctions {
#define VORN_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    VORN_CUPS_FUNCTIONS(VORN_CUPS_POINTER)
#undef VORN_CUPS_POINTER
};

namespace {

constexpr int kConnectTimeoutMs = 3000;
constexpr double kReplyTimeoutSeconds = 2.0;
constexpr const char* kJobTitle = "VORN report";

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// A full-screen program cannot ask for a password on the terminal: a server that wants
// one refuses the job instead.
const char* no_password(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

http_t* connect_to_server(const CupsFunctions& cups) {
    cups.cupsSetPasswordCB2(no_password, nullptr);
    http_t* http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                                     cups.cupsEncryption(), 1, kConnectTimeoutMs, nullptr);
    if (http != nullptr) {
        cups.httpSetTimeout(http, kReplyTimeoutSeconds, nullptr, nullptr);
    }
    return http;
}

// A stopped queue would hold the report until someone starts it again, and one that rejects
// jobs would refuse it anyway: the user is told at once instead.
bool takes_jobs(const CupsFunctions& cups, const cups_dest_t* dest) {
    const char* state = cups.cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting =
        cups.cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED) {
        return false;
    }
    return accepting == nullptr || std::strcmp(accepting, "true") == 0;
}

// What the queue says it prints.
struct QueueFormats {
    bool answered = false;
    bool raw_queue = false;
    std::vector<std::string> formats;
};

std::string printer_uri(const CupsFunctions& cups, const cups_dest_t* dest) {
    const char* uri = cups.cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
    if (uri != nullptr) {
        return uri;
    }
    char assembled[HTTP_MAX_URI] = "";
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, assembled, sizeof assembled, "ipp", nullptr,
                          "localhost", 0, "/printers/%s", dest->name);
    return assembled;
}

// Get-Printer-Attributes: the document formats the queue takes and its make and model (a
// raw queue's is "Local Raw Printer").
QueueFormats ask_queue(const CupsFunctions& cups, http_t* http, const cups_dest_t* dest) {
    static const char* const wanted[] = {"document-format-supported", "printer-make-and-model"};
    ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                      printer_uri(cups, dest).c_str());
    cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                       nullptr, wanted);
    ipp_t* response = cups.cupsDoRequest(http, request, "/");  // frees the request
    QueueFormats queue;
    if (response == nullptr) {
        return queue;
    }
    queue.answered = cups.ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
    ipp_attribute_t* model =
        cups.ippFindAttribute(response, "printer-make-and-model", IPP_TAG_ZERO);
    const char* model_name = model != nullptr ? cups.ippGetString(model, 0, nullptr) : nullptr;
    queue.raw_queue = model_name != nullptr && std::strcmp(model_name, "Local Raw Printer") == 0;
    ipp_attribute_t* formats =
        cups.ippFindAttribute(response, "document-format-supported", IPP_TAG_MIMETYPE);
    const int count = formats != nullptr ? cups.ippGetCount(formats) : 0;
    for (int i = 0; i < count; ++i) {
        const char* format = cups.ippGetString(formats, i, nullptr);
        if (format != nullptr) {
            queue.formats.emplace_back(format);
        }
    }
    cups.ippDelete(response);
    return queue;
}

// A job whose document was cut off is cancelled on a connection of its own: the first one
// is in the middle of a request that will never be finished.
void cancel_on_new_connection(const CupsFunctions& cups, const char* name, int job_id) {
    http_t* http = connect_to_server(cups);
    if (http != nullptr) {
        cups.cupsCancelJob2(http, name, job_id, 0);
        cups.httpClose(http);
    }
}

// A job on the server; it owns its connection and its destination.
class CupsJob final : public PrintJob {
  public:
    CupsJob(const CupsFunctions& cups, http_t* http, cups_dest_t* dest, int job_id,
            DocumentFormat format)
        : cups_(cups), http_(http), dest_(dest), job_id_(job_id), format_(format) {}
    ~CupsJob() override {
        cups_.cupsFreeDests(1, dest_);
        if (http_ != nullptr) {
            cups_.httpClose(http_);
        }
    }
    CupsJob(const CupsJob&) = delete;
    CupsJob& operator=(const CupsJob&) = delete;

    DocumentFormat format() const override { return format_; }
    bool write(const char* bytes, std::size_t length) override {
        return cups_.cupsWriteRequestData(http_, bytes, length) == HTTP_STATUS_CONTINUE;
    }
    bool finish() override {
        const bool accepted =
            cups_.cupsFinishDocument(http_, dest_->name) <= IPP_STATUS_OK_CONFLICTING;
        if (!accepted) {
            cups_.cupsCancelJob2(http_, dest_->name, job_id_, 0);
        }
        return accepted;
    }
    void cancel() override {
        cups_.httpClose(http_);
        http_ = nullptr;
        cancel_on_new_connection(cups_, dest_->name, job_id_);
    }

  private:
    const CupsFunctions& cups_;
    http_t* http_;
    cups_dest_t* dest_;
    int job_id_;
    DocumentFormat format_;
};

CupsJob* start_job(const CupsFunctions& cups, http_t* http, cups_dest_t* dest,
                   DocumentFormat format) {
    const int job_id = cups.cupsCreateJob(http, dest->name, kJobTitle, 0, nullptr);
    if (job_id == 0) {
        return nullptr;
    }
    const char* mime_type = format == DocumentFormat::kPdf ? CUPS_FORMAT_PDF : CUPS_FORMAT_RAW;
    if (cups.cupsStartDocument(http, dest->name, job_id, kJobTitle, mime_type, 1) !=
        HTTP_STATUS_CONTINUE) {
        cancel_on_new_connection(cups, dest->name, job_id);
        return nullptr;
    }
    return new CupsJob(cups, http, dest, job_id, format);
}

// The job for the queue: in the document it takes, when it takes one of the report's.
CupsJob* start_job_for_queue(const CupsFunctions& cups, http_t* http, cups_dest_t* dest) {
    const QueueFormats queue = ask_queue(cups, http, dest);
    if (!queue.answered) {
        return nullptr;
    }
    const std::optional<DocumentFormat> format =
        document_format_for(queue.raw_queue, queue.formats);
    return format ? start_job(cups, http, dest, *format) : nullptr;
}

}  // namespace

std::optional<DocumentFormat> document_format_for(bool raw_queue,
                                                  const std::vector<std::string>& formats) {
    const auto takes = [&formats](const char* format) {
        return std::find(formats.begin(), formats.end(), format) != formats.end();
    };
    if (raw_queue) {
        return DocumentFormat::kRaw;
    }
    if (takes(CUPS_FORMAT_PDF)) {
        return DocumentFormat::kPdf;
    }
    if (takes(CUPS_FORMAT_RAW) || takes("application/octet-stream")) {
        return DocumentFormat::kRaw;
    }
    return std::nullopt;
}

CupsPrinter::CupsPrinter(const char* library)
    : library_(library), cups_(std::make_unique<CupsFunctions>()) {}

CupsPrinter::~CupsPrinter() = default;

// True when libcups and every function above are there. Once loaded it stays loaded for the
// rest of the run; a library that cannot be loaded, or lacks a function, is tried again at
// the next job.
bool CupsPrinter::load() {
    if (loaded_) {
        return true;
    }
    void* library = dlopen(library_, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return false;
    }
    CupsFunctions loaded;
    bool complete = true;
#define VORN_CUPS_RESOLVE(name) complete = resolve(library, #name, loaded.name) && complete;
    VORN_CUPS_FUNCTIONS(VORN_CUPS_RESOLVE)
#undef VORN_CUPS_RESOLVE
    if (!complete) {
        dlclose(library);
        return false;
    }
    *cups_ = loaded;
    loaded_ = true;
    return true;
}

PrintJob* CupsPrinter::open_job() {
    if (!load()) {
        return nullptr;
    }
    const CupsFunctions& cups = *cups_;
    http_t* http = connect_to_server(cups);
    if (http == nullptr) {
        return nullptr;
    }
    cups_dest_t* dest = cups.cupsGetNamedDest(http, nullptr, nullptr);
    CupsJob* job = nullptr;
    if (dest != nullptr && takes_jobs(cups, dest)) {
        job = start_job_for_queue(cups, http, dest);
    }
    if (job == nullptr) {
        if (dest != nullptr) {
            cups.cupsFreeDests(1, dest);
        }
        cups.httpClose(http);
    }
    return job;
}
