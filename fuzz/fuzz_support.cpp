/*
 * Runs one input through a reader that expects real files: the bytes go to disk, the global data
 * set is reset, the scripted console is attached, and the reader runs until it returns, exits or
 * is out of keys. The reset has to come before the reader, since the data set outlives each input.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/program_exit.h"
#include "shell/dataset.h"
#include "support/dataset_rules.h"

namespace {

void enter_private_directory() {
    static bool entered = false;
    if (entered) {
        return;
    }
    // mkdtemp replaces the X's in place, so the pattern must be a writable string; chdir then uses
    // the finished name.
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
        std::perror("vorn fuzz: working directory");
        std::abort();
    }
    entered = true;
}

void write_input(const char* file_name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(file_name, "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::perror("vorn fuzz: input file");
        std::abort();
    }
}

}  // namespace

void fuzz_one_file(const char* file_name, const std::uint8_t* data, std::size_t size,
                   ScriptedConsole& console, const std::function<void()>& reader) {
    enter_private_directory();
    write_input(file_name, data, size);
    reset_data_set();
    con_attach(&console);
    try {
        reader();
    } catch (const ProgramExit&) {
        // A damaged file ends the program with its message: a valid outcome.
        close_open_files();
        // Returns before the rule check, as an exit midway can leave the data set half filled.
        return;
    } catch (const ScriptEnded&) {
        // The reader waited for more keys than the script holds; the data set still counts.
    }
    const std::string broken = data_set_rule_broken();
    if (!broken.empty()) {
        std::fprintf(stderr, "vorn fuzz: %s\n", broken.c_str());
        std::abort();
    }
    close_open_files();
}
