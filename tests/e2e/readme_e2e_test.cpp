// The README's path from a counter's export to a spreadsheet and a chart, run as a newcomer
// runs it: the lines of its code block, read from the README when the test runs (so that
// the README cannot promise what VORN does not do), typed into one shell in a fresh copy of
// the clone's examples folder, with the vorn under test first on the PATH.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/vterm_harness.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource = VORN_SOURCE_DIR;
const std::string kHeading = "## From the counter to a spreadsheet and a chart";
// Written after every line, on both streams, with the line's exit status.
const std::string kLineEnd = "@@vorn-readme-line-ended@@";

std::string read_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The lines of the first fenced block under the heading, before the next heading; empty
// when there is none.
std::vector<std::string> path_lines(const std::string& readme) {
    std::vector<std::string> lines;
    bool under_heading = false;
    bool in_block = false;
    for (const std::string& line : split_lines(readme)) {
        if (in_block) {
            if (line.starts_with("```")) {
                break;
            }
            if (!words_of(line).empty()) {
                lines.push_back(line);
            }
        } else if (line == kHeading) {
            under_heading = true;
        } else if (under_heading && line.starts_with("#")) {
            break;
        } else if (under_heading && line.starts_with("```")) {
            in_block = true;
        }
    }
    return lines;
}

struct LineRun {
    std::string line;
    int status = -1;
    std::string out;
    std::string err;
};

// A stream of the whole run cut into the parts that each line wrote, with their statuses.
std::vector<std::pair<std::string, int>> parts_of(const std::string& stream) {
    std::vector<std::pair<std::string, int>> parts;
    std::size_t begin = 0;
    for (std::size_t marker = stream.find("\n" + kLineEnd + " "); marker != std::string::npos;
         marker = stream.find("\n" + kLineEnd + " ", begin)) {
        const std::size_t status_at = marker + kLineEnd.size() + 2;
        const std::size_t end = stream.find('\n', status_at);
        parts.emplace_back(stream.substr(begin, marker - begin),
                           std::atoi(stream.substr(status_at, end - status_at).c_str()));
        begin = end == std::string::npos ? stream.size() : end + 1;
    }
    return parts;
}

// Runs the lines one after the other in one bash in `top`, as someone typing them would
// (a cd or a variable carries on to the next line), each line's output kept apart.
std::vector<LineRun> run_lines(const std::string& top, const std::string& bin,
                               const std::vector<std::string>& lines) {
    std::string script = "set -o pipefail\n";
    for (const std::string& line : lines) {
        script += line + "\nstatus=$?; printf '\\n" + kLineEnd +
                  " %d\\n' \"$status\"; printf '\\n" + kLineEnd + " %d\\n' \"$status\" >&2\n";
    }
    const std::string script_file = bin + "/path.sh";
    std::ofstream(script_file, std::ios::binary) << script;
    const std::string command = "cd '" + top + "' && PATH='" + bin + "':\"$PATH\" bash '" +
                                script_file + "' </dev/null >'" + bin + "/out' 2>'" + bin + "/err'";
    std::system(command.c_str());
    const auto outs = parts_of(read_text(bin + "/out"));
    const auto errs = parts_of(read_text(bin + "/err"));
    std::vector<LineRun> runs;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        LineRun run;
        run.line = lines[i];
        if (i < outs.size() && i < errs.size()) {
            run.status = outs[i].second;
            run.out = outs[i].first;
            run.err = errs[i].first;
        }
        runs.push_back(run);
    }
    return runs;
}

// The files a line writes: after -o, --output or >, or joined to them.
std::vector<std::string> written_files(const std::string& line) {
    const std::vector<std::string> words = words_of(line);
    std::vector<std::string> files;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool has_next = i + 1 < words.size();
        if ((word == "-o" || word == "--output" || word == ">") && has_next) {
            files.push_back(words[i + 1]);
        } else if (word.starts_with("--output=")) {
            files.push_back(word.substr(9));
        } else if (word.size() > 1 && word[0] == '>' && word[1] != '&') {
            files.push_back(word.substr(1));
        }
    }
    return files;
}

std::string extension_of(const std::string& name) {
    std::string extension = fs::path(name).extension().string();
    for (char& c : extension) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return extension;
}

// The fields of a csv line, counted as RFC 4180 splits them.
std::size_t csv_fields(const std::string& line) {
    std::size_t fields = 1;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            ++fields;
        }
    }
    return fields;
}

// What a file made by a line must look like, by its kind; empty when it does.
std::string fault_of_written(const std::string& name, const std::string& bytes) {
    if (bytes.empty()) {
        return name + " is empty";
    }
    const std::string extension = extension_of(name);
    if (extension == ".vrf" && !bytes.starts_with(fs::path(name).filename().string() + "\r\n")) {
        return name + " does not begin with its name as a results file does";
    }
    if (extension == ".svg" && !(bytes.starts_with("<?xml") && contains(bytes, "</svg>"))) {
        return name + " is not a whole SVG document";
    }
    if (extension == ".pdf" && !bytes.starts_with("%PDF-")) {
        return name + " is not a PDF";
    }
    if (extension == ".csv") {
        const std::vector<std::string> rows = split_lines(bytes);
        if (rows.size() < 2) {
            return name + " has no rows under its header";
        }
        for (const std::string& row : rows) {
            if (csv_fields(row) != csv_fields(rows[0])) {
                return name + ": a row's fields do not match the header: " + row;
            }
        }
    }
    return "";
}

bool names_volumes(const std::string& text) {
    return contains(text, "\u00B5l added") || contains(text, "added_ul");
}

bool is_text(const std::string& name) {
    const std::string extension = extension_of(name);
    return extension == ".csv" || extension == ".json" || extension == ".svg" ||
           extension == ".txt";
}

// Files of the examples folder the path left changed or took away.
std::vector<std::string> examples_changed(const std::string& copy) {
    std::vector<std::string> changed;
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(kSource + "/examples")) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), kSource + "/examples");
        if (read_text(entry.path().string()) != read_text(copy + "/" + relative.string())) {
            changed.push_back(relative.string());
        }
    }
    return changed;
}

TEST(ReadmeEndToEnd, TheCounterToChartPathRunsAsWritten) {
    const std::vector<std::string> lines = path_lines(read_text(kSource + "/README.md"));
    ASSERT_FALSE(lines.empty()) << "no code block under \"" << kHeading << "\" in README.md";
    TempDirectory top;
    TempDirectory bin;
    ASSERT_FALSE(top.path().empty());
    ASSERT_FALSE(bin.path().empty());
    fs::copy(kSource + "/examples", top.path() + "/examples", fs::copy_options::recursive);
    fs::create_symlink(vorn_binary(), bin.path() + "/vorn");

    std::string directory = top.path();
    for (const LineRun& run : run_lines(top.path(), bin.path(), lines)) {
        SCOPED_TRACE(run.line);
        ASSERT_EQ(run.status, 0) << "standard output:\n"
                                 << run.out << "standard error:\n"
                                 << run.err;
        const std::vector<std::string> words = words_of(run.line);
        if (words[0] == "cd" && words.size() == 2) {
            directory = (fs::path(directory) / words[1]).string();
        }
        if (words[0] != "vorn") {
            continue;
        }
        // A newcomer's path has nothing to warn about; the volumes may be named here.
        for (const std::string& message : split_lines(run.err)) {
            EXPECT_TRUE(names_volumes(message)) << "standard error: " << message;
        }
        const std::vector<std::string> files = written_files(run.line);
        std::string said = run.out + run.err;
        bool all_text = true;
        for (const std::string& file : files) {
            const std::string path = (fs::path(directory) / file).string();
            ASSERT_TRUE(fs::is_regular_file(path)) << file << " was not written";
            const std::string bytes = read_text(path);
            EXPECT_EQ(fault_of_written(file, bytes), "");
            said += is_text(file) ? bytes : "";
            all_text = all_text && is_text(file);
        }
        if (files.empty()) {
            EXPECT_NE(run.out, "") << "the line shows nothing";
        }
        // The README promises that every output names the volumes it used (what a pipe's
        // next tool makes of it is that tool's).
        const bool piped = contains(run.line, "|");
        if (words.size() > 1 && words[1] != "import" && !words[1].starts_with('-') && all_text &&
            !piped) {
            EXPECT_TRUE(names_volumes(said)) << "no volumes in:\n" << said;
        }
    }
    EXPECT_EQ(examples_changed(top.path() + "/examples"), std::vector<std::string>{});
}

}  // namespace
