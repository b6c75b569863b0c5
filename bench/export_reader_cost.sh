#!/bin/sh
# The counter export fuzz target's cost outside libFuzzer (bench/export_reader_cost.cpp):
# the core built with the fuzz build's sanitizer flags and the reader's coverage counters,
# run over a corpus directory (by default fuzz/corpus/counter_export; a corpus grown by
# scripts/fuzz.sh is nearer to what libFuzzer runs). Needs clang.
#   bench/export_reader_cost.sh [CORPUS-DIRECTORY]
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-$source_dir/fuzz/corpus/counter_export}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
flags="-std=c++20 -O2 -D_GLIBCXX_ASSERTIONS -fsanitize=undefined
    -fno-sanitize=alignment,object-size,pointer-overflow,vptr -fno-sanitize-recover=all
    -I$source_dir/src"
coverage="-fsanitize-coverage=inline-8bit-counters,pc-table
    -fsanitize-coverage-ignorelist=$source_dir/fuzz/coverage_ignorelist.txt
    -fsanitize-coverage-allowlist=$source_dir/fuzz/export_reader_coverage.txt"
for source in "$source_dir"/src/core/*.cpp; do
    # shellcheck disable=SC2086
    clang++ $flags $coverage -c "$source" -o "$out/$(basename "$source" .cpp).o" &
done
wait
# shellcheck disable=SC2086
clang++ $flags -c "$source_dir/fuzz/fuzz_counter_export.cpp" -o "$out/target.o.fuzz"
# shellcheck disable=SC2086
clang++ -std=c++20 -O2 -c "$source_dir/bench/export_reader_cost.cpp" -o "$out/driver.o.fuzz"
clang++ -fsanitize=undefined "$out"/driver.o.fuzz "$out"/target.o.fuzz "$out"/*.o \
    -o "$out/export_reader_cost"
"$out/export_reader_cost" "$corpus"
