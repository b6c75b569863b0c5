/*
 * Formats the system clock's time as UTC text; a failed read or conversion gives an empty string.
 */
#include "platform/wall_clock.h"

#include <ctime>

std::string utc_now_iso8601() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char text[32] = "";
    if (now != static_cast<std::time_t>(-1) && gmtime_r(&now, &utc) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    }
    return text;
}
