#!/usr/bin/env bash
# Builds VORN's libFuzzer targets with clang and runs each for a bounded time (FUZZ_SECONDS,
# default 60), seeded with the corpus kept in fuzz/corpus. For every target it
# prints the executions per second. New inputs found go to a scratch directory; copy the
# interesting ones into the corpus.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-60}"
build="$here/build/fuzz"
CXX=clang++ cmake -S "$here" -B "$build" -DVORN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORN_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

# The whole-program targets, then the in-memory format targets (each seeded with the corpus
# of its format), then the counter export reader, then the writer-first targets (which
# build their values from the bytes and start from an empty corpus of their own).
targets=(defaults results protocol defaults_format results_format protocol_format
    counter_export counter_export_tables normalisation results_writer protocol_writer
    defaults_writer)
if [ -n "${FUZZ_TARGETS:-}" ]; then
    read -r -a targets <<<"$FUZZ_TARGETS"
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# One target per processor at a time, so that each runs at the speed it has on its own
# (the figures printed are meant to be compared between machines).
run_target() {
    local target="$1"
    local corpus="$here/fuzz/corpus/${target%_format}"
    local options=()
    case "$target" in
    *_writer) corpus="$scratch/$target.seeds" ;;
    # The export reader's two targets share their seeds; the first is guided by edges alone
    # (fuzz/fuzz_counter_export.cpp says why).
    counter_export) options=(-use_counters=0) ;;
    counter_export_tables) corpus="$here/fuzz/corpus/counter_export" ;;
    esac
    mkdir -p "$scratch/$target" "$corpus"
    local status=0
    (cd "$scratch" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 "${options[@]}" "$scratch/$target" "$corpus") \
        >"$scratch/$target.log" 2>&1 || status=$?
    echo "$status" >"$scratch/$target.status"
}
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
        wait -n || true
    done
    run_target "$target" &
done
wait

status=0
for target in "${targets[@]}"; do
    if [ "$(cat "$scratch/$target.status")" = 0 ]; then
        runs=$(awk '/^stat::number_of_executed_units/ {print $2}' "$scratch/$target.log")
        speed=$(awk '/^stat::average_exec_per_sec/ {print $2}' "$scratch/$target.log")
        # The edges reached (libFuzzer's "cov"), for comparing one run with another.
        edges=$(grep -o 'cov: [0-9]*' "$scratch/$target.log" | tail -n 1 | cut -d' ' -f2)
        printf 'fuzz_%-23s %ss, %s executions (%s a second), %s edges, no failure\n' \
            "$target:" "$seconds" "${runs:-?}" "${speed:-?}" "${edges:-?}"
    else
        echo "fuzz_$target FAILED:"
        tail -n 40 "$scratch/$target.log"
        status=1
    fi
done
exit $status
