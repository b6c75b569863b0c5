// Raw print jobs through libcups. VORN opens its own connection to the server with short
// timeouts and does every request on it: libcups's own default connection can wait far
// longer than a user at a full-screen program will, for a server that accepts and never
// answers.
#include "platform/printer_cups.h"

#include <cups/cups.h>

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

// A full-screen program cannot ask for a password on the terminal: a server that wants
// one refuses the job instead.
const char* no_password(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

http_t* connect_to_server() {
    cupsSetPasswordCB2(no_password, nullptr);
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kConnectTimeoutMs, nullptr);
    if (http != nullptr) {
        httpSetTimeout(http, kReplyTimeoutSeconds, nullptr, nullptr);
    }
    return http;
}

// A stopped queue would hold the report until someone starts it again, and one that rejects
// jobs would refuse it anyway: the user is told at once instead.
bool takes_jobs(const cups_dest_t* dest) {
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED) {
        return false;
    }
    return accepting == nullptr || std::strcmp(accepting, "true") == 0;
}

void release(CupsJob* job) {
    cupsFreeDests(1, job->dest);
    httpClose(job->http);
    delete job;
}

// A job whose document was cut off is cancelled on a connection of its own: the first one
// is in the middle of a request that will never be finished.
void cancel_on_new_connection(const char* name, int job_id) {
    http_t* http = connect_to_server();
    if (http != nullptr) {
        cupsCancelJob2(http, name, job_id, 0);
        httpClose(http);
    }
}

CupsJob* start_raw_job(http_t* http, cups_dest_t* dest) {
    const int job_id = cupsCreateJob(http, dest->name, kJobTitle, 0, nullptr);
    if (job_id == 0) {
        return nullptr;
    }
    if (cupsStartDocument(http, dest->name, job_id, kJobTitle, CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        cancel_on_new_connection(dest->name, job_id);
        return nullptr;
    }
    return new CupsJob{http, dest, job_id};
}

}  // namespace

CupsJob* cups_job_open() {
    http_t* http = connect_to_server();
    if (http == nullptr) {
        return nullptr;
    }
    cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr);
    CupsJob* job = nullptr;
    if (dest != nullptr && takes_jobs(dest)) {
        job = start_raw_job(http, dest);
    }
    if (job == nullptr) {
        if (dest != nullptr) {
            cupsFreeDests(1, dest);
        }
        httpClose(http);
    }
    return job;
}

bool cups_job_write(CupsJob* job, const char* bytes, std::size_t length) {
    return cupsWriteRequestData(job->http, bytes, length) == HTTP_STATUS_CONTINUE;
}

bool cups_job_finish(CupsJob* job) {
    const bool accepted =
        cupsFinishDocument(job->http, job->dest->name) <= IPP_STATUS_OK_CONFLICTING;
    if (!accepted) {
        cupsCancelJob2(job->http, job->dest->name, job->job_id, 0);
    }
    release(job);
    return accepted;
}

void cups_job_cancel(CupsJob* job) {
    httpClose(job->http);
    job->http = nullptr;
    cancel_on_new_connection(job->dest->name, job->job_id);
    cupsFreeDests(1, job->dest);
    delete job;
}
