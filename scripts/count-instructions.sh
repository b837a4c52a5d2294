#!/usr/bin/env bash
# Counts, with callgrind, the instructions of one run of a bench_table row and of the editor's
# load and save beside it, on the same 6 x 999 archive: the clock-free twin of the row's ratio.
# Only the rows' own functions are counted (callgrind collects inside them alone), not the making
# of the archives and patches before them.
# Usage: scripts/count-instructions.sh [ROW] [RUNS]
#   ROW   a bench_table row (default "korivan-table apply/30 cells")
#   RUNS  runs of each row, averaged (default 4; an even count, since apply rows alternate a
#         patch and its opposite)
# KORIVAN_BENCH_TABLE names another bench_table (default build/release/bench/bench_table). A row
# that fails (a refused apply) ends the script with the end of its output.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
row=${1:-korivan-table apply/30 cells}
runs=${2:-4}
bench=${KORIVAN_BENCH_TABLE:-"$root/build/release/bench/bench_table"}
out=$(mktemp -d)
# KORIVAN_KEEP=1 keeps the callgrind profile for callgrind_annotate, and names its folder.
if [ -n "${KORIVAN_KEEP:-}" ]; then
    echo "profile kept in $out" >&2
else
    trap 'rm -rf "$out"' EXIT
fi

escape() { printf '%s' "$1" | sed 's/[][\\.^$*+?(){}|]/\\&/g'; }
filter="^($(escape "editor load+save")|$(escape "$row"))(/iterations:[0-9]+)?(/repeats:1)?\$"
# Toggles nest: a function called inside another toggled one would stop the count, so only
# the outermost function of each row is named (tableCommand for import and diff).
functions=(editorLoadSave tableApply tableCommand tableImportEdited)
toggles=()
for function in "${functions[@]}"; do
    toggles+=("--toggle-collect=(anonymous namespace)::$function(*")
done

valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" --collect-atstart=no \
    "${toggles[@]}" "$bench" --iterations="$runs" --benchmark_filter="$filter" \
    >"$out/bench.log" 2>&1 || { tail -n 20 "$out/bench.log" >&2; exit 1; }

callgrind_annotate --inclusive=yes --threshold=100 "$out/callgrind.out" >"$out/annotate.txt"
printf '%-32s %16s\n' "" "instructions a run"
for function in "${functions[@]}"; do
    count=$(grep -E "\(anonymous namespace\)::$function\(" "$out/annotate.txt" | head -n 1 \
        | awk '{ gsub(",", "", $1); print $1 }' || true)
    if [ -n "$count" ]; then
        printf '%-32s %16d\n' "$function" "$((count / runs))"
    fi
done
