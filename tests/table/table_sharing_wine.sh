#!/usr/bin/env bash
# korivan-table's sharing under Wine in a Japanese locale, its output redirected to files as a
# player's "> file" does: a partial import, its dry run first and a patch made with diff, then
# imported into another copy of the old archive. Messages, the dry run's listing among them, must
# come in code page 932 with CR LF; the patch is data, the UTF-8 file with its byte-order mark
# that -o writes; the import changes only what the file names and backs the archive up once.
# Usage: table_sharing_wine.sh <korivan-table.exe> <korivan-demo.exe> <locale folder> <wine runner...>
# The Japanese locale is made into the locale folder with localedef on first use. Exit 77
# (skipped) when it cannot be made.
set -euo pipefail

# shellcheck source=tests/windows/wine_console.sh
source "$(dirname "$0")/../windows/wine_console.sh" "$@"

# Runs korivan-table with standard output and standard error sent to files; fails unless it ends
# with the exit code given.
table() { # <exit code> <standard output> <standard error> <arguments...>
    local expected=$1 out=$2 err=$3 status=0
    shift 3
    "${japanese[@]}" "${wine_run[@]}" "$table" "$@" >"$out" 2>"$err" || status=$?
    [ "$status" -eq "$expected" ] || { cat "$err" >&2; fail "korivan-table $* ended with exit code $status"; }
}

# Every line ends in CR LF; the text reads as code page 932 and not as UTF-8. Leaves it as UTF-8
# in <file>.utf8.
check_message() { # <file> <what>
    local file=$1 what=$2
    [ -s "$file" ] || fail "$what is empty"
    ! LC_ALL=C grep -q $'[^\r]$\|^$' "$file" || fail "$what has a line end without CR"
    iconv -f CP932 -t UTF-8 "$file" >"$file.utf8" || fail "$what is not code page 932"
    ! iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || fail "$what is still UTF-8"
}

# The whole message as UTF-8 lines, each ended by CR LF.
expect_message() { # <file> <what> <lines...>
    local file=$1 what=$2
    shift 2
    printf '%s\r\n' "$@" >"$file.expected"
    cmp -s "$file.utf8" "$file.expected" || fail "$what reads: $(cat "$file.utf8")"
}

cd "$work"
"${wine_run[@]}" "$demo" taiki.kvx >/dev/null 2>&1 || fail "no demo archive was made"
cp taiki.kvx old.kvx
table 0 /dev/null export.txt export -o all.csv taiki.kvx

# A player's partial file: the first officer's year one later, and a new officer.
year=$(awk -F, 'NR == 2 { print $5 }' all.csv)
{
    head -n 1 all.csv
    awk -F, -v OFS=, 'NR == 2 { $5 = $5 + 1; print }' all.csv
    printf '1,,森,一\r\n'
} >part.csv
added=$(($(awk -F, '$1 == 1' all.csv | wc -l) + 1))

table 0 dry.out dry.txt import --dry-run part.csv taiki.kvx
[ ! -s dry.out ] || fail "the dry run wrote to standard output"
check_message dry.txt "the dry run's message"
expect_message dry.txt "the dry run's message" \
    "2 行目「登場年」: $year → $((year + 1))" \
    "3 行目: シナリオ1 の番号 $added に「森一」を追加" \
    'シナリオ1: 1 人の 1 か所を変更、1 人を追加、0 人を削除' \
    '--dry-run のため、taiki.kvx は変更していません。'
cmp -s taiki.kvx old.kvx || fail "the dry run changed the archive"
[ ! -e taiki.kvx.bak ] || fail "the dry run made a backup"

table 0 import.out import.txt import part.csv taiki.kvx
check_message import.txt "the import's message"
expect_message import.txt "the import's message" \
    'シナリオ1: 1 人の 1 か所を変更、1 人を追加、0 人を削除' \
    'taiki.kvx に書き込みました。'
cmp -s taiki.kvx.bak old.kvx || fail "the backup is not the archive as it was"
table 0 /dev/null after.txt export -o after.csv taiki.kvx
[ "$(wc -l <after.csv)" -eq "$(($(wc -l <all.csv) + 1))" ] ||
    fail "the partial import did not keep every officer and add one"

# The patch: to a file, and to standard output as data.
table 0 /dev/null diff.txt diff taiki.kvx.bak taiki.kvx -o 改造.csv
check_message diff.txt "diff's message"
expect_message diff.txt "diff's message" '1 人の変更と 1 人の追加を 改造.csv に書き出しました。'
table 0 patch.csv patch.err diff taiki.kvx.bak taiki.kvx
[ ! -s patch.err ] || fail "diff to standard output said: $(cat patch.err)"
cmp -s patch.csv 改造.csv || fail "diff to standard output differs from the file -o wrote"
[ "$(head -c 3 patch.csv | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the patch lacks its byte-order mark"
iconv -f UTF-8 -t UTF-8 patch.csv >/dev/null || fail "the patch is not UTF-8"
[ "$(wc -l <patch.csv)" -eq 3 ] || fail "the patch has $(wc -l <patch.csv) lines, not 3"
head -n 1 patch.csv | grep -q $',変更前の姓,変更前の名\r$' || fail "the patch's header lacks the names before"

# Another player's archive, the old one, patched: the modder's archive byte for byte.
cp old.kvx other.kvx
table 0 /dev/null other.txt import 改造.csv other.kvx
cmp -s other.kvx taiki.kvx || fail "the patched archive differs from the modder's"

echo "PASS: a dry run, a partial import and a patch through diff, their messages in code page 932"
