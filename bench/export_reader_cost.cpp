// The counter export fuzz target's cost without libFuzzer: runs fuzz_counter_export.cpp's
// LLVMFuzzerTestOneInput on every file of a corpus directory, prints the runs a second
// and, when the core was built with inline 8-bit counters, how many counters a run sets
// on average (each is one coverage feature that libFuzzer must sort after the run).
// Built and run by bench/export_reader_cost.sh.
#include <dirent.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::uint8_t* counters_begin = nullptr;
std::uint8_t* counters_end = nullptr;

std::vector<std::string> corpus_of(const char* folder) {
    std::vector<std::string> inputs;
    DIR* directory = opendir(folder);
    if (directory == nullptr) {
        std::perror(folder);
        std::exit(1);
    }
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream file(std::string(folder) + "/" + entry->d_name, std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    closedir(directory);
    return inputs;
}

void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace

// Called by the instrumented core at start-up with its counters.
extern "C" void __sanitizer_cov_8bit_counters_init(std::uint8_t* begin, std::uint8_t* end) {
    if (counters_begin == nullptr || begin < counters_begin) {
        counters_begin = begin;
    }
    if (end > counters_end) {
        counters_end = end;
    }
}
extern "C" void __sanitizer_cov_pcs_init(const std::uintptr_t*, const std::uintptr_t*) {}
extern "C" void __sanitizer_cov_trace_pc_indir(std::uintptr_t) {}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS-DIRECTORY [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> inputs = corpus_of(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
    if (counters_begin != nullptr) {
        const auto size = static_cast<std::size_t>(counters_end - counters_begin);
        double set = 0;
        for (const std::string& input : inputs) {
            std::memset(counters_begin, 0, size);
            run(input);
            for (std::size_t i = 0; i < size; ++i) {
                set += counters_begin[i] != 0 ? 1 : 0;
            }
        }
        std::printf("%zu counters, %.1f set by a run on average\n", size, set / inputs.size());
    }
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& input : inputs) {
            run(input);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu inputs x %d rounds: %.0f runs a second\n", inputs.size(), rounds,
                static_cast<double>(inputs.size()) * rounds / seconds);
    return 0;
}
