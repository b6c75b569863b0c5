#!/usr/bin/env bash
# Builds the Debian package of VORN as the README does and checks it: its control fields
# (version, description, dependencies), its files and their permissions, lintian (any error
# or warning fails), the manual page, and the vorn it holds, run from a copy unpacked into
# a temporary root (the end-to-end quit test and --version). Only in CI (CI=true, as root)
# is the package also installed with apt, tested there, and removed again.
# Needs the test build (scripts/test.sh) for the end-to-end test program.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/package"
e2e="$here/build/test/tests/vorn_e2e"
started=$SECONDS

fail() {
    echo "package check FAILED: $*" >&2
    exit 1
}

# The one place the version is written: project(vorn VERSION x.y.z) in CMakeLists.txt.
version="$(sed -n 's/^project(vorn VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

# The package's Release build is the one scripts/run.sh makes: warnings that only the
# optimiser finds (-Wrestrict and the like) are errors here, so that a user's first build
# shows none.
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_WERROR=ON \
    >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
(cd "$build" && rm -f vorn_*.deb && cpack >/dev/null)
deb="$(ls "$build"/vorn_*.deb)"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"

check_control_fields() {
    local packaged depends description
    packaged="$(dpkg-deb -f "$deb" Version)"
    [ "$packaged" = "$version" ] || fail "package version $packaged, project version $version"
    depends="$(dpkg-deb -f "$deb" Depends)"
    for library in libncursesw6 libcups2; do
        grep -q "$library" <<<"$depends" || fail "$library is not among the dependencies"
    done
    # A synopsis, then one paragraph: continuation lines that start with a blank, none of
    # them a paragraph break (" .") or a CMake list's ";".
    description="$(dpkg-deb -f "$deb" Description)"
    [ -n "$(head -n 1 <<<"$description")" ] || fail "the description has no synopsis"
    [ "$(wc -l <<<"$description")" -ge 2 ] || fail "the description has no paragraph"
    if tail -n +2 <<<"$description" | grep -qv '^ [^ .;]'; then
        fail "the description is not one plain paragraph:"$'\n'"$description"
    fi
}

# Every file and directory owned by root; the program rwxr-xr-x, the rest rw-r--r--.
check_contents() {
    local listing path
    listing="$(dpkg-deb -c "$deb" | awk '{print $1, $2, $6}')"
    for path in ./usr/share/man/man1/vorn.1.gz ./usr/share/doc/vorn/copyright \
        ./usr/share/doc/vorn/changelog.gz; do
        grep -qx -- "-rw-r--r-- root/root $path" <<<"$listing" || fail "no $path (rw-r--r--)"
    done
    grep -qx -- "-rwxr-xr-x root/root ./usr/bin/vorn" <<<"$listing" || fail "no ./usr/bin/vorn"
    if grep -v -e '^drwxr-xr-x root/root ' -e '^-rw-r--r-- root/root ' \
        -e '^-rwxr-xr-x root/root ./usr/bin/vorn$' <<<"$listing"; then
        fail "unexpected owners or permissions (above)"
    fi
}

check_lintian() {
    local report
    # lintian's remark that it runs as root goes to standard error and is not a finding.
    report="$(lintian --fail-on error,warning --display-info --pedantic "$deb" 2>/dev/null)" ||
        fail "lintian:"$'\n'"$report"
    if grep -q '^[EW]: ' <<<"$report"; then
        fail "lintian:"$'\n'"$report"
    fi
    echo "lintian: ${report:-no findings}"
    # The manual page as written, every groff warning enabled.
    local warnings
    warnings="$(groff -man -ww -z "$here/doc/vorn.1" 2>&1)"
    [ -z "$warnings" ] || fail "groff on doc/vorn.1:"$'\n'"$warnings"
}

# The files vorn installs, read back from `root`: a DEP-5 copyright file, a changelog whose
# latest entry is this version, a manual page that gunzips.
check_installed_docs() {
    local root="$1" changelog_version
    head -n 1 "$root/usr/share/doc/vorn/copyright" | grep -q '^Format: .*copyright-format/1.0/' ||
        fail "copyright is not in the machine-readable format"
    grep -q '^License: Expat' "$root/usr/share/doc/vorn/copyright" || fail "copyright: no licence"
    gzip -t "$root/usr/share/man/man1/vorn.1.gz" || fail "vorn.1.gz does not gunzip"
    changelog_version="$(gzip -dc "$root/usr/share/doc/vorn/changelog.gz" |
        dpkg-parsechangelog -l - -S Version)"
    [ "$changelog_version" = "$version" ] ||
        fail "changelog's latest entry is $changelog_version, the version is $version"
}

# The vorn at `binary`: --version names the version, and the end-to-end tests that start it
# in a pseudo-terminal, quit with ESC, and ask it for its version.
check_binary() {
    local binary="$1" shown
    shown="$("$binary" --version)" || fail "$binary --version failed"
    [ "$shown" = "vorn $version" ] || fail "$binary --version says \"$shown\""
    VORN_E2E_BINARY="$binary" "$e2e" --gtest_brief=1 \
        --gtest_filter='TerminalEndToEnd.WelcomeMenuInvalidKey*:*VersionOption*:NoOption.*'
}

check_control_fields
check_contents
check_lintian

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg -x "$deb" "$unpacked"
check_installed_docs "$unpacked"
check_binary "$unpacked/usr/bin/vorn"
echo "package check: vorn $version unpacked into a temporary root starts, quits with ESC" \
    "and names its version"

if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -q "$deb" >/dev/null
    trap 'apt-get remove -y -q vorn >/dev/null || true; rm -rf "$unpacked"' EXIT
    [ "$(command -v vorn)" = /usr/bin/vorn ] || fail "vorn is not on the PATH"
    man -w vorn >/dev/null 2>&1 || fail "man does not find the manual page"
    check_installed_docs /
    check_binary /usr/bin/vorn
    echo "package check: installed with apt (CI), vorn starts, quits and names its version"
fi
echo "package check: passed in $((SECONDS - started)) s"
