#!/usr/bin/env bash
# Builds VORN and starts it in the current directory, where it keeps its files.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/release"

# The build's progress on one line that is rewritten as it goes, on a terminal; what else
# the build says (a warning, an error) stays on lines of its own.
show_progress() {
    if [ ! -t 1 ]; then
        cat
        return
    fi
    local clear_line line shown=""
    clear_line="$(tput el 2>/dev/null || printf '\033[K')"
    while IFS= read -r line; do
        if [[ $line =~ ^\[\ *[0-9]+%\] ]]; then
            shown="${line:0:79}"
            printf '\r%s%s' "$clear_line" "$shown"
        else
            printf '\r%s%s\n%s' "$clear_line" "$line" "$shown"
        fi
    done
    [ -z "$shown" ] || printf '\n'
}

"$here/scripts/install-deps.sh" run
echo "Building VORN in $build (the first build takes about a minute)"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF \
    -DVORN_WERROR=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" 2>&1 | show_progress

# Said before VORN takes the screen; the terminal shows it again when VORN ends.
cat <<MESSAGE
VORN is built: $build/vorn
To use its commands without installing it, and to read its manual:
  export PATH="$build:\$PATH"
  man -l $here/doc/vorn.1
MESSAGE
exec "$build/vorn"
