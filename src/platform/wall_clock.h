// The date and time of day, for what VORN stamps with them (a PDF's creation date).
#pragma once

#include <string>

// Now, in UTC, as ISO 8601 ("2026-12-24T18:30:05Z").
std::string utc_now_iso8601();
