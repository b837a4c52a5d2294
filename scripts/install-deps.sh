#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing KORIVAN needs.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libx11-dev
    fonts-ipafont-gothic
    # Qt's own Japanese texts, built into the editor
    qt6-translations-l10n
    # the real-window smoke test and screenshots
    xvfb x11-utils xdotool imagemagick
    # fuzzing and static analysis
    clang libclang-rt-14-dev clang-tidy
    # benchmarks only
    libbenchmark-dev zlib1g-dev
    # the Windows build (MinGW-w64 cross compiler) and its tests (Wine; the command is wine)
    g++-mingw-w64-x86-64-posix wine wine64 xz-utils
    # the file icon (icotool) and the test that reads the programs' resources back (wrestool)
    icoutils python3
    # the Japanese locale for the console test under Wine (localedef's sources)
    locales
)

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi

"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${packages[@]}"
