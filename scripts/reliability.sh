#!/usr/bin/env bash
# Builds the fuzzers with clang, runs each for the given number of seconds (default 60) from the
# checked-in seeds, then runs clang-tidy over every source of the project. Any finding fails.
# A fuzzer's finding is left under build/fuzz/findings/; add it to tests/reliability/regressions/
# <target>/ once it is fixed, so that the ordinary tests replay it.
# Usage: scripts/reliability.sh [seconds per fuzzer]; KORIVAN_FUZZ_BUILD names another build folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${KORIVAN_FUZZ_BUILD:-"$root/build/fuzz"}
jobs=$(nproc)
fuzzers=(fuzz_archive fuzz_exchange fuzz_codec_paths fuzz_csv fuzz_patch)
# The largest input each fuzzer makes: room for every seed that matters and a little more, since
# bigger inputs only repeat what smaller ones reach, slower. A target not named here gets 4096.
declare -A max_len=([fuzz_archive]=2048 [fuzz_exchange]=256 [fuzz_codec_paths]=2048 [fuzz_patch]=2048)
max_len_of() { echo "${max_len[$1]:-4096}"; }
# How much a fuzzer's memory may grow per input once it is warm (the sanitizers' quarantine full,
# at libFuzzer's pulse after 65536 inputs): an input that leaves anything behind (a step of the
# roster's history once took some 200 bytes) would end a long run on the memory limit. Today's
# runs grow by under 100 bytes an input, tapering off; 32 MB more for what the allocator and the
# sanitizers keep from one run to the next.
growth_per_input=160
# The CSV fuzzer's inputs are up to 4 KB, and each one that reaches something new stays in its
# corpus: its memory grows by several hundred bytes an input without anything left behind.
declare -A growth=([fuzz_csv]=1024)
growth_of() { echo "${growth[$1]:-$growth_per_input}"; }
# Peak memory against the warm one: "<warm MB> <peak MB> <inputs after warm-up>", or nothing
# when the run was too short to warm up.
memory_of() {
    awk '/^#65536\tpulse/ { for (i = 1; i <= NF; i++) if ($i == "rss:") warm = $(i + 1) + 0 }
        /^stat::peak_rss_mb:/ { peak = $2 } /^stat::number_of_executed_units:/ { runs = $2 }
        END { if (warm) print warm, peak, runs - 65536 }' "$1"
}

echo "== fuzz build (clang, libFuzzer, AddressSanitizer + UndefinedBehaviorSanitizer)"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORIVAN_FUZZ=ON -DKORIVAN_BENCH=ON >/dev/null
ninja -C "$build" "${fuzzers[@]}"

echo "== fuzzing, ${seconds} s per target (inputs per second under the sanitizers)"
mkdir -p "$build/findings"
pids=()
for target in "${fuzzers[@]}"; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    seeds=("$root/fuzz/corpus/${target#fuzz_}")
    regressions="$root/tests/reliability/regressions/${target#fuzz_}"
    [ -d "$regressions" ] && seeds+=("$regressions")
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$(max_len_of "$target")" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "$corpus" "${seeds[@]}" >"$build/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!fuzzers[@]}"; do
    if wait "${pids[$i]}"; then
        log="$build/${fuzzers[$i]}.log"
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        printf '%-20s %10s inputs, %6s inputs/s (max_len %s)\n' "${fuzzers[$i]}" "$runs" "$rate" \
            "$(max_len_of "${fuzzers[$i]}")"
        read -r warm peak after <<<"$(memory_of "$log")" || true
        if [ -n "${warm:-}" ]; then
            allowed=$((warm + (after * $(growth_of "${fuzzers[$i]}")) / 1048576 + 32))
            printf '%-20s peak %s MB, %s MB when warm, at most %s MB allowed\n' "${fuzzers[$i]}" \
                "$peak" "$warm" "$allowed"
            if [ "$peak" -gt "$allowed" ]; then
                failed=1
                echo "${fuzzers[$i]} kept growing: more than $(growth_of "${fuzzers[$i]}") bytes an input" >&2
            fi
        fi
        warm=
    else
        failed=1
        echo "${fuzzers[$i]} found a fault; the end of its log:" >&2
        tail -n 40 "$build/${fuzzers[$i]}.log" >&2
    fi
done
if [ "$failed" -ne 0 ]; then
    echo "findings:" >&2
    ls -l "$build/findings" >&2
    exit 1
fi

echo "== clang-tidy"
# The sources include what moc and the resource compiler write, so those run first.
autogen=$(ninja -C "$build" -t targets all | grep -oE '^[A-Za-z0-9_.-]+_autogen:' | tr -d ':')
# shellcheck disable=SC2086 # one target name per word
ninja -C "$build" $autogen >/dev/null
cd "$root"
git ls-files '*.cpp' | while read -r file; do
    grep -qF "\"file\": \"$root/$file\"" "$build/compile_commands.json" && echo "$file"
done | xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
    2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' >&2)
echo "clang-tidy: clean"
