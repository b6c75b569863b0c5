#!/usr/bin/env bash
# Installs the Debian packages VORN needs to be built and run ("run", the default), to build
# its Debian package ("package"), or to be tested ("test": everything scripts/test.sh
# runs, the package check included), when they are missing. As root it uses apt-get;
# otherwise it names the packages to install.
set -euo pipefail

set_name="${1:-run}"
packages=(cmake g++ make pkg-config libncurses-dev libcups2-dev libcli11-dev nlohmann-json3-dev
    libboost-math-dev librsvg2-dev libcairo2-dev)
# The typeset report (PDF): Pango beside cairo and librsvg, its font and the paper.
packages+=(libpango1.0-dev fonts-dejavu-core libpaper1)
if [ "$set_name" = package ] || [ "$set_name" = test ]; then
    # dpkg-shlibdeps finds the package's dependencies; CPack finds the binaries with file.
    packages+=(dpkg-dev file)
fi
if [ "$set_name" = test ]; then
    # ncurses-term: the terminal types the terminal layer is tested under.
    packages+=(libgtest-dev libvterm-dev cups-daemon cups-client clang libclang-rt-14-dev
        lintian groff-base librsvg2-bin python3 locales python3-scipy ncurses-term
        libxml2-dev)
    # The PDF tests read the pages back: pdftotext, pdfinfo, pdffonts, pdftoppm.
    packages+=(poppler-utils)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
else
    echo "VORN needs these Debian packages: ${missing[*]}" >&2
    echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
