// Raw print jobs through libcups. VORN opens its own connection to the server with short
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

#include <cstdlib>
#include <cstring>

struct CupsJob {
    http_t* http;
    cups_dest_t* dest;
    int job_id;
};

namespace {

constexpr int kConnectTimeoutMs = 3000;
constexpr double kReplyTimeoutSeconds = 2.0;
constexpr const char* kJobTitle = "VORN report";
constexpr const char* kCupsLibrary = "libcups.so.2";

// Every libcups function the printer layer calls.
#define VORN_CUPS_FUNCTIONS(X) \
    X(cupsCancelJob2)          \
    X(cupsCreateJob)           \
    X(cupsEncryption)          \
    X(cupsFinishDocument)      \
    X(cupsFreeDests)           \
    X(cupsGetNamedDest)        \
    X(cupsGetOption)           \
    X(cupsServer)              \
    X(cupsSetPasswordCB2)      \
    X(cupsStartDocument)       \
    X(cupsWriteRequestData)    \
    X(httpClose)               \
    X(httpConnect2)            \
    X(httpSetTimeout)          \
    X(ippPort)

// The functions as loaded, each with the type of its prototype.
struct CupsFunctions {
#define VORN_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    VORN_CUPS_FUNCTIONS(VORN_CUPS_POINTER)
#undef VORN_CUPS_POINTER
};

const char* cups_library = kCupsLibrary;
CupsFunctions cups;
bool cups_loaded = false;

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// True when libcups and every function above are there. Once loaded it stays loaded for the
// rest of the run; a library that cannot be loaded, or lacks a function, is tried again at
// the next job.
bool load_cups() {
    if (cups_loaded) {
        return true;
    }
    void* library = dlopen(cups_library, RTLD_NOW | RTLD_LOCAL);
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
    cups = loaded;
    cups_loaded = true;
    return true;
}

// A full-screen program cannot ask for a password on the terminal: a server that wants
// one refuses the job instead.
const char* no_password(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

http_t* connect_to_server() {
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
bool takes_jobs(const cups_dest_t* dest) {
    const char* state = cups.cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting =
        cups.cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED) {
        return false;
    }
    return accepting == nullptr || std::strcmp(accepting, "true") == 0;
}

void release(CupsJob* job) {
    cups.cupsFreeDests(1, job->dest);
    cups.httpClose(job->http);
    delete job;
}

// A job whose document was cut off is cancelled on a connection of its own: the first one
// is in the middle of a request that will never be finished.
void cancel_on_new_connection(const char* name, int job_id) {
    http_t* http = connect_to_server();
    if (http != nullptr) {
        cups.cupsCancelJob2(http, name, job_id, 0);
        cups.httpClose(http);
    }
}

CupsJob* start_raw_job(http_t* http, cups_dest_t* dest) {
    const int job_id = cups.cupsCreateJob(http, dest->name, kJobTitle, 0, nullptr);
    if (job_id == 0) {
        return nullptr;
    }
    if (cups.cupsStartDocument(http, dest->name, job_id, kJobTitle, CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        cancel_on_new_connection(dest->name, job_id);
        return nullptr;
    }
    return new CupsJob{http, dest, job_id};
}

}  // namespace

CupsJob* cups_job_open() {
    if (!load_cups()) {
        return nullptr;
    }
    http_t* http = connect_to_server();
    if (http == nullptr) {
        return nullptr;
    }
    cups_dest_t* dest = cups.cupsGetNamedDest(http, nullptr, nullptr);
    CupsJob* job = nullptr;
    if (dest != nullptr && takes_jobs(dest)) {
        job = start_raw_job(http, dest);
    }
    if (job == nullptr) {
        if (dest != nullptr) {
            cups.cupsFreeDests(1, dest);
        }
        cups.httpClose(http);
    }
    return job;
}

bool cups_job_write(CupsJob* job, const char* bytes, std::size_t length) {
    return cups.cupsWriteRequestData(job->http, bytes, length) == HTTP_STATUS_CONTINUE;
}

bool cups_job_finish(CupsJob* job) {
    const bool accepted =
        cups.cupsFinishDocument(job->http, job->dest->name) <= IPP_STATUS_OK_CONFLICTING;
    if (!accepted) {
        cups.cupsCancelJob2(job->http, job->dest->name, job->job_id, 0);
    }
    release(job);
    return accepted;
}

void cups_job_cancel(CupsJob* job) {
    cups.httpClose(job->http);
    job->http = nullptr;
    cancel_on_new_connection(job->dest->name, job->job_id);
    cups.cupsFreeDests(1, job->dest);
    delete job;
}

void cups_load_library_for_tests(const char* library) {
    cups_library = library != nullptr ? library : kCupsLibrary;
    cups_loaded = false;
}
