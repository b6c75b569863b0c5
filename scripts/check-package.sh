#!/usr/bin/env bash
# Builds the Debian package of VORN and checks it: its dependencies are the runtime
# libraries vorn links, and (as root) it installs with apt and the installed vorn starts
# and quits with ESC in a pseudo-terminal. The package is removed again afterwards.
# Needs the test build (scripts/test.sh) for the end-to-end test program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/package"
e2e="$here/build/test/tests/vorn_e2e"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
(cd "$build" && rm -f vorn_*.deb && cpack >/dev/null)
deb="$(ls "$build"/vorn_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "package: $(basename "$deb"), Depends: $depends"
for library in libncursesw6 libcups2; do
    if ! grep -q "$library" <<<"$depends"; then
        echo "package check FAILED: $library is not among the dependencies" >&2
        exit 1
    fi
done

run_quit_test() {
    VORN_E2E_BINARY="$1" "$e2e" --gtest_filter='TerminalEndToEnd.WelcomeMenuInvalidKey*' \
        --gtest_brief=1
}

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -q "$deb" >/dev/null
    trap 'apt-get remove -y -q vorn >/dev/null || true' EXIT
    command -v vorn >/dev/null || { echo "package check FAILED: vorn is not on the PATH" >&2; exit 1; }
    man -w vorn >/dev/null 2>&1 || [ -f /usr/share/man/man1/vorn.1 ] || {
        echo "package check FAILED: no manual page" >&2; exit 1; }
    run_quit_test "$(command -v vorn)"
    echo "package check: installed with apt, vorn starts and quits with ESC"
else
    unpacked="$(mktemp -d)"
    trap 'rm -rf "$unpacked"' EXIT
    dpkg-deb -x "$deb" "$unpacked"
    run_quit_test "$unpacked/usr/bin/vorn"
    echo "package check: unpacked vorn starts and quits with ESC (not root: not installed)"
fi
