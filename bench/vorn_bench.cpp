// VORN's costs, measured on the real program in an 80 x 25 pseudo-terminal: the bytes each
// keystroke sends to the terminal, the time to the first screens, the CPU an idle menu
// takes, the peak memory, the time to load a results file and to list a big directory, and
// the batch report over 10,000 results files against cat of the same files.
// Every scene runs in a fresh temporary directory with the files it needs written here.
// Prints one table; the exit status is 1 when a figure is over its budget.
//
//   vorn_bench [-v] [path-to-vorn]
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/vorn_files.h"
#include "e2e/vterm_harness.h"
#include "platform/format_check.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWelcomeWaitMs = 2000;
constexpr int kScrollDowns = 20;
constexpr int kKeyTimeoutMs = 1000;

std::string program_under_test = VORN_BINARY;
// With -v, the screen as it stood is shown on stderr whenever a figure cannot be taken.
bool verbose = false;
const VtermSession* current_term = nullptr;

double ms_since(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// ---- The table ---------------------------------------------------------------------------

struct Figure {
    std::string measure;
    std::string value;
    std::string budget;
    // "OK", "OVER", or "-" for a figure without a budget ("n/a" when it could not be taken).
    std::string verdict;
};

std::vector<Figure> figures;

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

void add_figure(const std::string& measure, const std::string& value, const std::string& budget,
                bool ok) {
    figures.push_back({measure, value, budget, ok ? "OK" : "OVER"});
}

void add_count(const std::string& measure, const std::string& value) {
    figures.push_back({measure, value, "(count)", "-"});
}

void add_missing(const std::string& measure, const std::string& budget, const std::string& why) {
    if (verbose && current_term != nullptr) {
        std::fprintf(stderr, "%s: %s\n%s\n", measure.c_str(), why.c_str(),
                     current_term->screen_dump().c_str());
    }
    figures.push_back({measure, "n/a: " + why, budget, "n/a"});
}

void print_table() {
    std::size_t widths[4] = {7, 5, 6, 7};
    for (const Figure& f : figures) {
        widths[0] = std::max(widths[0], f.measure.size());
        widths[1] = std::max(widths[1], f.value.size());
        widths[2] = std::max(widths[2], f.budget.size());
    }
    auto line = [&](const std::string& a, const std::string& b, const std::string& c,
                    const std::string& d) {
        std::printf("| %-*s | %*s | %-*s | %-*s |\n", static_cast<int>(widths[0]), a.c_str(),
                    static_cast<int>(widths[1]), b.c_str(), static_cast<int>(widths[2]), c.c_str(),
                    static_cast<int>(widths[3]), d.c_str());
    };
    line("measure", "value", "budget", "verdict");
    std::printf("|%s|%s|%s|%s|\n", std::string(widths[0] + 2, '-').c_str(),
                std::string(widths[1] + 2, '-').c_str(), std::string(widths[2] + 2, '-').c_str(),
                std::string(widths[3] + 2, '-').c_str());
    for (const Figure& f : figures) {
        line(f.measure, f.value, f.budget, f.verdict);
    }
}

// ---- Files the scenes need ---------------------------------------------------------------

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A results file of `samples` samples as VORN writes it.
std::string bench_results_file(const std::string& own_name, int samples) {
    std::vector<std::string> lines;
    char line[128];
    for (int i = 1; i <= samples; ++i) {
        std::snprintf(line, sizeof line, "sample%d", i);
        lines.emplace_back(line);
        std::snprintf(line, sizeof line, "%f", 1000.0 + 37.25 * i);
        lines.emplace_back(line);
    }
    std::snprintf(line, sizeof line, "%f", 120.5);
    return results_file(own_name, "HeLa", "pCAT3", line, "1", lines);
}

VORN_PRINTF(1, 2) std::string numbered(const char* format, ...) {
    char name[64];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(name, sizeof name, format, arguments);
    va_end(arguments);
    return name;
}

// ---- The program under test --------------------------------------------------------------

// The program started by the session: the only child of this process at the time.
pid_t child_pid() {
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return -1;
    }
    pid_t found = -1;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) {
            continue;
        }
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string content;
        std::getline(stat, content);
        const std::size_t close = content.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream fields(content.substr(close + 2));
        char state = 0;
        long parent = 0;
        fields >> state >> parent;
        if (parent == self) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    return found;
}

// utime + stime, in clock ticks.
long cpu_ticks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string content;
    std::getline(stat, content);
    const std::size_t close = content.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(content.substr(close + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int i = 3; i <= 13; ++i) {
        fields >> field;
    }
    fields >> utime >> stime;
    return utime + stime;
}

// VmHWM in kB.
long peak_resident_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

long peak_kb_seen = 0;

void note_peak(pid_t pid) {
    peak_kb_seen = std::max(peak_kb_seen, peak_resident_kb(pid));
}

struct Scene {
    TempDirectory directory;
    VtermSession term;
    pid_t pid = -1;

    Scene() { current_term = &term; }
    ~Scene() { current_term = nullptr; }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool start() {
        if (directory.path().empty() || !term.start(program_under_test, {}, directory.path())) {
            return false;
        }
        pid = child_pid();
        return pid > 0;
    }

    // The menu's title and its last item: the menu is drawn from the top down.
    bool menu_shown() const {
        return term.text_at(35, 4, 13) == "[ MAIN MENU ]" &&
               term.text_at(25, 18, 18) == "7) Change defaults";
    }
    bool wait_for_menu() {
        return term.wait_for([&] { return menu_shown(); }, kMenuTimeoutMs);
    }

    void quit() {
        note_peak(pid);
        term.send_key(TermKey::kEscape);
        term.wait_exit(2000);
    }
};

std::string file_path(const Scene& scene, const std::string& name) {
    return scene.directory.path() + "/" + name;
}

// The bytes one key sends back, once the screen shows what the key should do.
long bytes_for_key(VtermSession& term, TermKey key, const std::function<bool()>& done) {
    term.mark();
    term.send_key(key);
    if (!term.wait_for(done, kKeyTimeoutMs)) {
        return -1;
    }
    return static_cast<long>(term.bytes_since_mark());
}

// Milliseconds from `from` until the screen first met `condition` (not the quiet moment
// after it); negative when it never did.
double ms_until(VtermSession& term, Clock::time_point from, const std::function<bool()>& condition,
                int timeout_ms = VtermSession::kDefaultTimeoutMs) {
    Clock::time_point met{};
    const bool shown = term.wait_for(
        [&] {
            if (condition()) {
                met = Clock::now();
                return true;
            }
            return false;
        },
        timeout_ms);
    return shown ? ms_since(from, met) : -1.0;
}

long median(std::vector<long> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void add_scroll_figures(const std::string& what, const std::vector<long>& bytes, long budget) {
    if (bytes.empty() || std::find(bytes.begin(), bytes.end(), -1) != bytes.end()) {
        add_missing(what, "<= " + std::to_string(budget) + " B", "screen did not follow");
        return;
    }
    const long most = *std::max_element(bytes.begin(), bytes.end());
    const std::string value = std::to_string(median(bytes)) + " / " + std::to_string(most) + " B";
    add_figure(what + " (median / max of " + std::to_string(bytes.size()) + ")", value,
               "<= " + std::to_string(budget) + " B", most <= budget);
}

// ---- The scenes ----------------------------------------------------------------------------

// At the menu: the CPU taken in 5 idle seconds, then one character typed into the cell-line
// prompt of keyboard entry.
void idle_and_typing(Scene& scene) {
    const long before = cpu_ticks(scene.pid);
    scene.term.wait_for([] { return false; }, 5000);
    const long after = cpu_ticks(scene.pid);
    add_figure("CPU ticks idle at the menu for 5 s", std::to_string(after - before), "0",
               after - before == 0 && before >= 0);

    scene.term.send_text("1");
    if (!scene.term.wait_for_text(33, 12, "Enter cell line")) {
        add_missing("one character typed into a line input", "<= 20 B", "no prompt");
        return;
    }
    scene.term.mark();
    scene.term.send_text("H");
    const bool echoed = scene.term.wait_for_text(35, 14, "H");
    const long typed = static_cast<long>(scene.term.bytes_since_mark());
    if (!echoed) {
        add_missing("one character typed into a line input", "<= 20 B", "no echo");
    } else {
        add_figure("one character typed into a line input", std::to_string(typed) + " B", "<= 20 B",
                   typed <= 20);
    }
    note_peak(scene.pid);
}

struct StartTimes {
    double to_first_byte = -1;
    // From the end of the welcome wait to the menu, the wait itself not counted.
    double after_wait = -1;
};

// The end of the question about left and right margins in the output, or npos when it has
// not been asked (yet). Where it is asked the welcome screen waits for the answer.
std::size_t margin_question_end(const std::string& output) {
    const std::string question = "\x1b[?69$p\x1b[c";
    const std::size_t at = output.find(question);
    return at == std::string::npos ? std::string::npos : at + question.size();
}

// Starts vorn in the scene and times its way to the menu. False when the menu did not show.
bool time_start(Scene& scene, StartTimes& times) {
    if (!scene.start()) {
        return false;
    }
    const Clock::time_point started = Clock::now();
    Clock::time_point first_byte{};
    Clock::time_point first_after_question{};
    Clock::time_point last_change = started;
    Clock::time_point welcome_end{};
    std::size_t seen = 0;
    const double to_menu = ms_until(
        scene.term, started,
        [&] {
            const Clock::time_point now = Clock::now();
            if (scene.term.bytes() != seen) {
                if (seen == 0) {
                    first_byte = now;
                }
                const std::size_t question_end = margin_question_end(scene.term.output());
                if (first_after_question == Clock::time_point{} &&
                    question_end != std::string::npos && scene.term.bytes() > question_end) {
                    first_after_question = now;
                }
                // The one long silence is the welcome wait.
                if (ms_since(last_change, now) > kWelcomeWaitMs / 2) {
                    welcome_end = last_change;
                }
                seen = scene.term.bytes();
                last_change = now;
            }
            return scene.menu_shown();
        },
        kMenuTimeoutMs);
    if (to_menu < 0 || welcome_end == Clock::time_point{}) {
        return false;
    }
    // The welcome screen's first byte: after the answer, when the question was asked.
    times.to_first_byte = ms_since(
        started, first_after_question != Clock::time_point{} ? first_after_question : first_byte);
    times.after_wait = to_menu - ms_since(started, welcome_end) - kWelcomeWaitMs;
    return true;
}

void add_time_figures(const std::string& what, std::vector<double> ms, double budget) {
    std::sort(ms.begin(), ms.end());
    const double middle = ms[ms.size() / 2];
    add_figure(what + " (median / max of " + std::to_string(ms.size()) + ")",
               fixed(middle, 2) + " / " + fixed(ms.back(), 2) + " ms",
               "< " + fixed(budget, 0) + " ms", middle < budget);
}

// The start-up times, first in a directory without defaults.vrn (VORN writes it), then with
// the one written; the idle menu, and one character typed into a line input.
void start_up_scene() {
    constexpr int kRuns = 5;
    std::vector<double> first_bytes;
    std::vector<double> writing_defaults;
    std::vector<double> reading_defaults;
    std::string defaults;
    for (int run = 0; run < 2 * kRuns; ++run) {
        Scene scene;
        const bool defaults_present = run >= kRuns;
        if (defaults_present) {
            write_bytes(file_path(scene, "defaults.vrn"), defaults);
        }
        StartTimes times;
        if (!time_start(scene, times)) {
            add_missing("start-up", "< 10 ms", "menu did not show");
            return;
        }
        first_bytes.push_back(times.to_first_byte);
        (defaults_present ? reading_defaults : writing_defaults).push_back(times.after_wait);
        if (defaults.empty()) {
            std::ifstream in(file_path(scene, "defaults.vrn"), std::ios::binary);
            defaults.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (run < 2 * kRuns - 1) {
            scene.quit();
            continue;
        }
        add_time_figures("start to first byte of the welcome screen", first_bytes, 10);
        add_time_figures("end of the 2 s welcome wait to the menu, defaults.vrn read",
                         reading_defaults, 10);
        add_time_figures("the same, first start: defaults.vrn written", writing_defaults, 10);
        idle_and_typing(scene);
    }
}

bool open_chooser(Scene& scene) {
    scene.term.send_text("2");
    if (!scene.term.wait_for([&] { return scene.term.screen_contains("1)  Load file"); })) {
        return false;
    }
    scene.term.send_text("1");
    return scene.term.wait_for_text(8, 1, "to open");
}

// The bytes of kScrollDowns Downs, each shown when the table's bottom row reads, from
// `column` on, the label of the next entry number from `first` on.
std::vector<long> table_downs(VtermSession& term, int column,
                              const std::function<std::string(int)>& label, int first) {
    std::vector<long> downs;
    for (int i = 0; i < kScrollDowns; ++i) {
        const std::string bottom = label(first + i);
        const int width = static_cast<int>(bottom.size());
        downs.push_back(bytes_for_key(term, TermKey::kDown,
                                      [&] { return term.text_at(column, 21, width) == bottom; }));
        if (downs.back() < 0) {
            break;
        }
    }
    return downs;
}

void time_loading(Scene& scene) {
    const Clock::time_point enter = Clock::now();
    scene.term.send_key(TermKey::kEnter);
    const double load_ms = ms_until(scene.term, enter, [&] { return scene.menu_shown(); });
    if (load_ms < 0) {
        add_missing("loading a results file of 100 samples", "< 50 ms", "menu not back");
        return;
    }
    add_figure("load 100 samples: ENTER in the chooser to the menu", fixed(load_ms, 2) + " ms",
               "< 50 ms", load_ms < 50);
}

// The results view from the menu, its scrolls, and the menu drawn again after it.
void results_view(Scene& scene) {
    scene.term.send_text("4");
    std::vector<long> downs;
    if (scene.term.wait_for_text(2, 21, " # 17")) {
        downs = table_downs(
            scene.term, 2, [](int entry) { return numbered(" #%3d", entry); }, 18);
    }
    add_scroll_figures("Down in the results view, 100 samples", downs, 150);
    const long menu_bytes =
        bytes_for_key(scene.term, TermKey::kEscape, [&] { return scene.menu_shown(); });
    add_count("main menu drawn again after the results view", std::to_string(menu_bytes) + " B");
}

// ENTER in the load menu's dialog box: only the cells under the box come back.
void menu_after_dialog(Scene& scene) {
    scene.term.send_text("2");
    if (!scene.term.wait_for([&] { return scene.term.screen_contains("1)  Load file"); })) {
        add_missing("main menu drawn again after the load menu's dialog box", "(count)",
                    "no load menu");
        return;
    }
    const long bytes = bytes_for_key(scene.term, TermKey::kEnter, [&] {
        return !scene.term.screen_contains("1)  Load file") && scene.menu_shown();
    });
    add_count("main menu drawn again after the load menu's dialog box",
              std::to_string(bytes) + " B");
}

void counts_review(Scene& scene) {
    scene.term.send_text("3");
    if (!scene.term.wait_for_text(24, 21, "# 19")) {
        add_missing("Down in the counts review, 100 samples", "<= 150 B", "review not shown");
        return;
    }
    add_scroll_figures("Down in the counts review, 100 samples",
                       table_downs(
                           scene.term, 24, [](int entry) { return numbered("#%3d", entry); }, 20),
                       150);
    scene.term.send_key(TermKey::kEscape);
    scene.wait_for_menu();
}

// Loading 100 samples, then the results view and the counts review over them.
void results_scene() {
    Scene scene;
    write_bytes(file_path(scene, "bench100.vrf"), bench_results_file("bench100.vrf", 100));
    if (!scene.start() || !scene.wait_for_menu() || !open_chooser(scene)) {
        add_missing("loading a results file of 100 samples", "< 50 ms", "no chooser");
        return;
    }
    time_loading(scene);
    results_view(scene);
    menu_after_dialog(scene);
    counts_review(scene);
    scene.quit();
}

// The file chooser with 30 results files: 20 moves inside the list pane, then 9 scrolls.
void chooser_scene() {
    Scene scene;
    for (int i = 1; i <= 30; ++i) {
        const std::string name = numbered("f%02d.vrf", i);
        write_bytes(file_path(scene, name), bench_results_file(name, 3));
    }
    if (!scene.start() || !scene.wait_for_menu() || !open_chooser(scene)) {
        add_missing("Down in the file chooser, 30 files", "<= 150 B", "no chooser");
        return;
    }
    std::vector<long> moves;
    std::vector<long> scrolls;
    for (int selected = 2; selected <= 30; ++selected) {
        const int row = 2 + std::min(selected, 21);
        const std::string shown = numbered("      f%02d.vrf", selected);
        const long bytes = bytes_for_key(scene.term, TermKey::kDown, [&] {
            return scene.term.text_at(5, row, 13) == shown &&
                   scene.term.bg_at(6, row) == kWhiteBackground;
        });
        (selected <= 21 ? moves : scrolls).push_back(bytes);
        if (bytes < 0) {
            break;
        }
    }
    add_scroll_figures("Down in the file chooser, 30 files, scrolling", scrolls, 150);
    add_scroll_figures("Down in the file chooser, 30 files, inside the pane", moves, 150);
    scene.quit();
}

// The chooser over a directory of 10,000 files of which 499 are results files.
void big_directory_scene() {
    Scene scene;
    for (int i = 1; i <= 499; ++i) {
        write_bytes(file_path(scene, numbered("r%04d.vrf", i)), "");
    }
    for (int i = 1; i <= 10000 - 499; ++i) {
        write_bytes(file_path(scene, numbered("n%05d.dat", i)), "");
    }
    const char* const measure = "open the chooser, 10,000 files (499 match)";
    if (!scene.start() || !scene.wait_for_menu()) {
        add_missing(measure, "< 50 ms", "no menu");
        return;
    }
    scene.term.send_text("2");
    if (!scene.term.wait_for([&] { return scene.term.screen_contains("1)  Load file"); })) {
        add_missing(measure, "< 50 ms", "no load menu");
        return;
    }
    const Clock::time_point key = Clock::now();
    scene.term.send_text("1");
    const double chooser_ms = ms_until(scene.term, key, [&] {
        return scene.term.text_at(8, 1, 7) == "to open" &&
               scene.term.text_at(5, 23, 13) == "    r0021.vrf" &&
               scene.term.text_at(6, 25, 9) == "to return" &&
               scene.term.text_at(38, 15, 5) == "  @  ";
    });
    if (chooser_ms < 0) {
        add_missing(measure, "< 50 ms", "chooser not drawn");
        return;
    }
    add_figure(measure, fixed(chooser_ms, 2) + " ms", "< 50 ms", chooser_ms < 50);
    scene.quit();
}

// ---- The batch report ----------------------------------------------------------------------

// One run of a program: its wall time and its peak resident memory.
struct BatchRun {
    double ms = -1.0;  // -1 when it did not end with status 0
    long peak_kb = 0;  // ru_maxrss of the child
};

// Runs a program with its standard output to /dev/null in `directory`.
BatchRun run_to_dev_null(const std::string& directory, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd < 0 || chdir(directory.c_str()) != 0) {
            _exit(127);
        }
        dup2(null_fd, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    BatchRun run;
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return run;
    }
    run.ms = ms_since(start, Clock::now());
    run.peak_kb = usage.ru_maxrss;
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The batch commands over 10,000 results files of 100 samples, beside cat of the same files,
// in turns, five times each after one run of each to warm the page cache: the time against
// cat's and the peak resident memory, for report in each format and for summary.
void batch_report_scene() {
    const struct {
        const char* measure;
        std::vector<std::string> command;
    } batches[] = {
        {"vorn report --format csv", {"report", "--format", "csv"}},
        {"vorn report (text)", {"report"}},
        {"vorn report --format json", {"report", "--format", "json"}},
        {"vorn summary --format json", {"summary", "--format", "json"}},
    };
    char pattern[] = "/tmp/vorn-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        add_missing("vorn report, 10,000 files", "<= 5 x cat", "no temporary directory");
        return;
    }
    const std::string directory = pattern;
    std::vector<std::string> names;
    for (int i = 1; i <= 10000; ++i) {
        names.push_back(numbered("r%05d.vrf", i));
        write_bytes(directory + "/" + names.back(), bench_results_file(names.back(), 100));
    }
    std::vector<std::string> cat = {"cat"};
    cat.insert(cat.end(), names.begin(), names.end());
    for (const auto& batch : batches) {
        const std::string time_measure =
            std::string(batch.measure) + ", 10,000 files of 100 samples, against cat (median of 5)";
        const std::string memory_measure =
            std::string(batch.measure) + ", 10,000 files: peak resident memory";
        std::vector<std::string> vorn = {program_under_test};
        vorn.insert(vorn.end(), batch.command.begin(), batch.command.end());
        vorn.insert(vorn.end(), names.begin(), names.end());
        std::vector<double> cat_ms;
        std::vector<double> vorn_ms;
        long peak_kb = 0;
        bool ran =
            run_to_dev_null(directory, cat).ms >= 0 && run_to_dev_null(directory, vorn).ms >= 0;
        for (int round = 0; ran && round < 5; ++round) {
            cat_ms.push_back(run_to_dev_null(directory, cat).ms);
            const BatchRun run = run_to_dev_null(directory, vorn);
            vorn_ms.push_back(run.ms);
            peak_kb = std::max(peak_kb, run.peak_kb);
            ran = cat_ms.back() >= 0 && vorn_ms.back() >= 0;
        }
        if (!ran) {
            add_missing(time_measure, "<= 5 x cat", "a run failed");
            add_missing(memory_measure, "<= 20 MB", "a run failed");
            continue;
        }
        const double ratio = median(vorn_ms) / median(cat_ms);
        add_figure(time_measure,
                   fixed(median(vorn_ms), 0) + " / " + fixed(median(cat_ms), 0) +
                       " ms = " + fixed(ratio, 1) + " x",
                   "<= 5 x cat", ratio <= 5.0);
        const double peak_mb = static_cast<double>(peak_kb) / 1024.0;
        add_figure(memory_measure, fixed(peak_mb, 2) + " MB", "<= 20 MB", peak_mb <= 20.0);
    }
    std::filesystem::remove_all(directory);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "-v") {
            verbose = true;
        } else {
            program_under_test = argv[i];
        }
    }
    // The program starts in a scene's own directory, so a relative path would not find it.
    char* absolute = realpath(program_under_test.c_str(), nullptr);
    if (absolute == nullptr || access(absolute, X_OK) != 0) {
        std::fprintf(stderr, "vorn_bench: %s is not an executable\n", program_under_test.c_str());
        return 2;
    }
    program_under_test = absolute;
    std::free(absolute);
    start_up_scene();
    results_scene();
    chooser_scene();
    big_directory_scene();
    batch_report_scene();
    const double peak_mb = static_cast<double>(peak_kb_seen) / 1024.0;
    add_figure("peak resident memory (VmHWM, largest of the scenes)", fixed(peak_mb, 2) + " MB",
               "< 8 MB", peak_kb_seen > 0 && peak_mb < 8);
    print_table();
    const bool over = std::any_of(figures.begin(), figures.end(),
                                  [](const Figure& f) { return f.verdict == "OVER"; });
    return over ? 1 : 0;
}
