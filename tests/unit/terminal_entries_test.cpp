// The terminal layer under every terminal type of the terminfo database that can move its
// cursor, in the C locale: whatever it draws, no byte above 0x7F reaches the terminal.
//
// Each type runs in a child process of its own, on a pseudo-terminal of 80 x 25, several
// at a time: the child takes the terminal over, draws every glyph in every colour, a
// scroll, the cursor and a bell, and gives the terminal back.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/terminal.h"

namespace {

// Where Debian's ncurses-base (/lib/terminfo) and ncurses-term (/usr/share/terminfo) put
// their entries; an alias is a link to its entry and runs once.
const char* const kTerminfoDirectories[] = {"/lib/terminfo", "/usr/share/terminfo"};
constexpr int kRunningAtOnce = 8;
constexpr int kPatienceMs = 10000;
constexpr int kStatusRefused = 2;

std::vector<std::string> terminfo_entries() {
    std::set<std::pair<dev_t, ino_t>> seen;
    std::vector<std::string> names;
    for (const char* top : kTerminfoDirectories) {
        DIR* letters = opendir(top);
        if (letters == nullptr) {
            continue;
        }
        while (const dirent* letter = readdir(letters)) {
            if (letter->d_name[0] == '.') {
                continue;
            }
            const std::string folder = std::string(top) + "/" + letter->d_name;
            DIR* entries = opendir(folder.c_str());
            if (entries == nullptr) {
                continue;
            }
            while (const dirent* entry = readdir(entries)) {
                struct stat info;
                const std::string path = folder + "/" + entry->d_name;
                if (entry->d_name[0] != '.' && stat(path.c_str(), &info) == 0 &&
                    S_ISREG(info.st_mode) && seen.insert({info.st_dev, info.st_ino}).second) {
                    names.emplace_back(entry->d_name);
                }
            }
            closedir(entries);
        }
        closedir(letters);
    }
    return names;
}

// In the child: every code page 437 glyph in every colour, frames among them, a window
// that scrolls, the cursor shown and a bell; then the terminal is given back.
[[noreturn]] void draw_and_leave() {
    TerminalSession session;
    if (!session.started()) {
        _exit(kStatusRefused);
    }
    con_attach(session.backend());
    con_background(kBlue);
    con_text_color(kYellow);
    con_clear();
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == 7 || byte == 8 || byte == 10 || byte == 13) {
            continue;  // controls for the console
        }
        con_text_color(byte % 16);
        con_background(byte / 16);
        con_putc(byte);
    }
    con_wait_ms(0);
    con_window(5, 10, 20, 20);
    con_background(kBlue);
    con_goto(1, 11);
    con_puts("\xba\xcd\xc9\n\xc4\xb3\n");
    con_cursor(CursorShape::kUnderline);
    con_tone(440);
    con_wait_ms(0);
    con_tone_off();
    session.stop();
    _exit(0);
}

struct EntryRun {
    std::string name;
    pid_t child = -1;
    int master = -1;
    std::string output;
    int status = -1;
    std::chrono::steady_clock::time_point started;
};

bool start_run(EntryRun& run) {
    winsize size{25, 80, 0, 0};
    run.started = std::chrono::steady_clock::now();
    run.child = forkpty(&run.master, nullptr, nullptr, &size);
    if (run.child < 0) {
        return false;
    }
    if (run.child == 0) {
        setenv("TERM", run.name.c_str(), 1);
        setenv("LC_ALL", "C", 1);
        unsetenv("LINES");
        unsetenv("COLUMNS");
        unsetenv("ESCDELAY");
        draw_and_leave();
    }
    fcntl(run.master, F_SETFL, O_NONBLOCK);
    return true;
}

// Reads what the child sent; answers the device attributes request as a VT220 would, so
// that a terminal with margins is not waited for. False once the child has gone.
bool read_run(EntryRun& run) {
    char bytes[4096];
    const ssize_t got = read(run.master, bytes, sizeof bytes);
    if (got > 0) {
        const std::size_t before = run.output.size();
        run.output.append(bytes, static_cast<std::size_t>(got));
        const std::size_t from = before >= 2 ? before - 2 : 0;
        if (run.output.find("\x1b[c", from) != std::string::npos) {
            const char answer[] = "\x1b[?62;22c";
            EXPECT_GT(write(run.master, answer, sizeof answer - 1), 0);
        }
        return true;
    }
    return got < 0 && errno == EAGAIN;
}

void finish_run(EntryRun& run) {
    close(run.master);
    run.master = -1;
    waitpid(run.child, &run.status, 0);
}

bool overdue(const EntryRun& run) {
    return std::chrono::steady_clock::now() - run.started > std::chrono::milliseconds(kPatienceMs);
}

std::vector<EntryRun> run_every_entry(const std::vector<std::string>& names) {
    std::vector<EntryRun> runs(names.size());
    std::size_t next = 0;
    std::vector<std::size_t> running;
    while (next < names.size() || !running.empty()) {
        while (next < names.size() && running.size() < kRunningAtOnce) {
            runs[next].name = names[next];
            if (start_run(runs[next])) {
                running.push_back(next);
            }
            ++next;
        }
        std::vector<pollfd> waiting;
        for (std::size_t i : running) {
            waiting.push_back(pollfd{runs[i].master, POLLIN, 0});
        }
        poll(waiting.data(), waiting.size(), 100);
        for (std::size_t k = 0; k < running.size();) {
            EntryRun& run = runs[running[k]];
            if (!read_run(run) || overdue(run)) {
                if (overdue(run)) {
                    kill(run.child, SIGKILL);
                }
                finish_run(run);
                running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
            } else {
                ++k;
            }
        }
    }
    return runs;
}

bool started_and_ended(const EntryRun& run) {
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

TEST(TerminalEntries, InTheCLocaleNoByteAbove0x7FReachesAnyTerminal) {
    struct stat term_package;
    ASSERT_EQ(stat("/usr/share/terminfo", &term_package), 0) << "ncurses-term is not installed";
    const std::vector<std::string> names = terminfo_entries();
    const auto began = std::chrono::steady_clock::now();
    const std::vector<EntryRun> runs = run_every_entry(names);
    int refused = 0;
    std::set<std::string> started;
    for (const EntryRun& run : runs) {
        SCOPED_TRACE("TERM=" + run.name);
        for (std::size_t at = 0; at < run.output.size(); ++at) {
            if (static_cast<unsigned char>(run.output[at]) > 0x7F) {
                ADD_FAILURE() << "byte " << at << " of " << run.output.size() << " is "
                              << static_cast<int>(static_cast<unsigned char>(run.output[at]));
                break;
            }
        }
        if (started_and_ended(run)) {
            started.insert(run.name);
            continue;
        }
        ASSERT_TRUE(WIFEXITED(run.status)) << run.status << "\n" << run.output;
        EXPECT_EQ(WEXITSTATUS(run.status), kStatusRefused) << run.output;
        EXPECT_NE(run.output.find("vorn: cannot use this terminal (TERM=" + run.name + ")"),
                  std::string::npos)
            << run.output;
        ++refused;
    }
    // The terminals labs meet all start, the PC consoles (ansi, pcansi, cons25) among them.
    for (const char* common :
         {"ansi", "pcansi", "cons25", "linux", "vt100", "vt220", "xterm", "xterm-256color",
          "screen", "tmux-256color", "rxvt-unicode", "putty", "konsole", "gnome-256color"}) {
        EXPECT_EQ(started.count(common), 1u) << common;
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - began);
    std::printf("%zu terminal types: %zu started, %d refused, in %lld ms\n", runs.size(),
                started.size(), refused, static_cast<long long>(took.count()));
}

}  // namespace
