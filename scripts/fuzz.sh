#!/usr/bin/env bash
# Builds the libFuzzer targets of VORN's three file readers with clang and runs each for a
# bounded time (FUZZ_SECONDS, default 60), seeded with the corpus kept in fuzz/corpus.
# New inputs found go to a scratch directory; copy the interesting ones into the corpus.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-60}"
build="$here/build/fuzz"
CXX=clang++ cmake -S "$here" -B "$build" -DVORN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORN_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
pids=()
for target in defaults results protocol; do
    mkdir -p "$scratch/$target"
    (
        cd "$scratch"
        "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 "$scratch/$target" "$here/fuzz/corpus/$target" \
            >"$scratch/$target.log" 2>&1
    ) &
    pids+=($!)
done
status=0
for i in 0 1 2; do
    target=$(echo defaults results protocol | cut -d' ' -f$((i + 1)))
    if wait "${pids[$i]}"; then
        runs=$(grep -E '^stat::number_of_executed_units' "$scratch/$target.log" | awk '{print $2}')
        echo "fuzz_$target: ${seconds}s, ${runs:-?} executions, no failure"
    else
        echo "fuzz_$target FAILED:"
        tail -n 40 "$scratch/$target.log"
        status=1
    fi
done
exit $status
