// Raw print jobs on the user's default CUPS destination, for the printer layer.
#pragma once

#include <cstddef>

struct CupsJob;

// Loads libcups the first time, connects to the CUPS server, finds the default destination
// (lpoptions, PRINTER and LPDEST are honoured) and starts a raw job there. nullptr when
// libcups cannot be loaded, no server answers, there is no default destination, or the
// destination is stopped or not accepting jobs. Every step is bounded by a timeout of a few
// seconds.
CupsJob* cups_job_open();
// Sends bytes as part of the job's one document; false when the server did not take them.
bool cups_job_write(CupsJob* job, const char* bytes, std::size_t length);
// Ends the document; true when the server accepted the job. The job is gone afterwards.
bool cups_job_finish(CupsJob* job);
// Cancels the job on the server (best effort) and lets it go.
void cups_job_cancel(CupsJob* job);

// Test hook: the next job loads libcups from `library` in place of libcups.so.2 (nullptr:
// libcups.so.2 again), as on a machine where the library is missing or not the expected one.
void cups_load_library_for_tests(const char* library);
