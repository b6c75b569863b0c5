#!/bin/sh
# Builds VORN in Release with the benchmark program (in build/bench) and prints the table
# of its costs. Run by hand from anywhere in the source tree; needs libvterm-dev.
#   bench/run.sh [-v]     -v shows the screen whenever a figure cannot be taken
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir="$source_dir/build/bench"
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF \
    -DVORN_BENCH=ON >/dev/null
cmake --build "$build_dir" -j"$(nproc)" >/dev/null
exec "$build_dir/bench/vorn_bench" "$@" "$build_dir/vorn"
