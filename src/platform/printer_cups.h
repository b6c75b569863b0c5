// Raw print jobs on the user's default CUPS destination, for the printer layer.
#pragma once

#include <cstddef>

struct CupsJob;

// Connects to the CUPS server, finds the default destination (lpoptions, PRINTER and
// LPDEST are honoured) and starts a raw job there. nullptr when no server answers, there
// is no default destination, or the destination is stopped or not accepting jobs. Every
// step is bounded by a timeout of a few seconds.
CupsJob* cups_job_open();
// Sends bytes as part of the job's one document; false when the server did not take them.
bool cups_job_write(CupsJob* job, const char* bytes, std::size_t length);
// Ends the document; true when the server accepted the job. The job is gone afterwards.
bool cups_job_finish(CupsJob* job);
// Cancels the job on the server (best effort) and lets it go.
void cups_job_cancel(CupsJob* job);
