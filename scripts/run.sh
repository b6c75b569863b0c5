#!/usr/bin/env bash
# Builds VORN and starts it in the current directory, where it keeps its files.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh" run
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF \
    -DVORN_WERROR=OFF >/dev/null
cmake --build "$here/build/release" -j"$(nproc)" >/dev/null
exec "$here/build/release/vorn"
