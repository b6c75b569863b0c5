#!/usr/bin/env bash
# Builds VORN with AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole suite.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh" test
cmake -S "$here" -B "$here/build/test" -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON -DVORN_WERROR=ON
cmake --build "$here/build/test" -j"$(nproc)"
ctest --test-dir "$here/build/test" --output-on-failure -j"$(nproc)"

# The file readers under the fuzzer: a minute each in CI, a short run elsewhere.
if [ -z "${FUZZ_SECONDS:-}" ]; then
    if [ "${CI:-}" = true ]; then FUZZ_SECONDS=60; else FUZZ_SECONDS=10; fi
fi
FUZZ_SECONDS="$FUZZ_SECONDS" "$here/scripts/fuzz.sh"

# The Debian package: built, inspected, checked by lintian, and its vorn run from an
# unpacked copy (installed with apt only in CI).
"$here/scripts/check-package.sh"
