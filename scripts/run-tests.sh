#!/usr/bin/env bash
# Installs what is needed, builds KORIVAN twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; then fuzzes, runs clang-tidy
# and runs each benchmark once, briefly, so that none of them can rot.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh"

build() { # <build dir> <cmake options...>
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$@"
    ninja -C "$dir"
}

build "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORIVAN_BENCH=ON
build "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DKORIVAN_SANITIZE=ON

export QT_QPA_PLATFORM=offscreen
echo "== tests (plain build)"
ctest --test-dir "$root/build/release" --output-on-failure -j "$jobs"
echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"

echo "== fuzzing and clang-tidy"
"$root/scripts/reliability.sh" "${KORIVAN_FUZZ_SECONDS:-60}"

echo "== benchmarks (brief run; the figures of a full run are in the README)"
"$root/build/release/bench/bench_codec" --benchmark_min_time=0.01
"$root/build/release/bench/bench_table" --benchmark_min_time=0.01
"$root/build/release/bench/window/bench_window_actions" --quick
"$root/build/release/bench/window/bench_startup" --quick
xvfb-run -a "$root/build/release/bench/window/bench_startup" --quick --platform xcb

# Windows: the cross build, every test under Wine and the package for players. It needs Qt built
# for Windows: QT_WINDOWS_PREFIX, or the prebuilt archive beside the repository.
qt_windows_archive=$root/../shared/toolchains/qt6.4.2-mingw-w64-x86_64.tar.xz
if [ -n "${QT_WINDOWS_PREFIX:-}" ] || [ -f "$qt_windows_archive" ]; then
    echo "== Windows (MinGW-w64 cross build, tests under Wine, package)"
    windows_started=$(date +%s)
    "$root/scripts/build-windows.sh"
    echo "== the Windows part took $(($(date +%s) - windows_started)) s"
else
    echo "== SKIPPED the Windows part: no Qt for Windows (QT_WINDOWS_PREFIX is not set and"
    echo "   $qt_windows_archive does not exist)"
fi
