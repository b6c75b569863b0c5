/*
 * Builds strings only and writes nothing to the terminal: the notice comes as one long line, which
 * wrap_in_words can fit to a narrow width.
 */
#include "platform/terminal_notice.h"

#include <cstdio>
#include <sstream>

#include "platform/console.h"

std::string too_small_notice(int terminal_columns, int terminal_rows) {
    char notice[160];
    std::snprintf(notice, sizeof notice,
                  "VORN needs a terminal of %d x %d; this one is %d x %d. Enlarge the window, "
                  "or press ESC to leave.",
                  kScreenColumns, kScreenRows, terminal_columns, terminal_rows);
    return notice;
}

std::vector<std::string> wrap_in_words(const std::string& text, int width) {
    std::vector<std::string> lines;
    if (width < 1) {
        return lines;
    }
    const std::size_t room = static_cast<std::size_t>(width);
    std::istringstream words(text);
    std::string word;
    std::string line;
    while (words >> word) {
        // The 1 is the joining space: at width 10, "press" and "ESC" make 9 and share a line, but
        // "to" would make 12.
        if (!line.empty() && line.size() + 1 + word.size() <= room) {
            line += ' ' + word;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
        // Leaves 1 to `room` characters for later words to join: 25 at width 10 give lines of 10
        // and 10, and 5 stay.
        for (; word.size() > room; word.erase(0, room)) {
            lines.push_back(word.substr(0, room));
        }
        line = word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

const char kWindowSizeQuestion[] = "\x1b[18t";

std::string window_size_request(const std::vector<std::string>& answers, int terminal_columns,
                                int terminal_rows) {
    if (terminal_columns >= kScreenColumns && terminal_rows >= kScreenRows) {
        return "";
    }
    for (const std::string& answer : answers) {
        // An empty answer fails the prefix test, so back() is not called on it.
        if (answer.rfind("8;", 0) == 0 && answer.back() == 't') {
            char request[32];
            // Rows go before columns: a 100 x 20 terminal is asked for 25 rows, 100 columns.
            std::snprintf(request, sizeof request, "\x1b[8;%d;%dt",
                          terminal_rows > kScreenRows ? terminal_rows : kScreenRows,
                          terminal_columns > kScreenColumns ? terminal_columns : kScreenColumns);
            return request;
        }
    }
    return "";
}
