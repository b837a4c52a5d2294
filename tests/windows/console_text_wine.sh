#!/usr/bin/env bash
# korivan-table under Wine in a Japanese locale, its output redirected to files as a player's
# "korivan-table --help > file" or "| more" does: help and messages must come in code page 932,
# the console's, with CR LF line ends, each character 932 lacks as one "?"; an export to standard
# output must stay the same UTF-8 file, byte-order mark and CR LF, that -o writes.
# Usage: console_text_wine.sh <korivan-table.exe> <korivan-demo.exe> <locale folder> <wine runner...>
# The Japanese locale is made into the locale folder with localedef on first use. Exit 77
# (skipped) when it cannot be made.
set -euo pipefail

# shellcheck source=tests/windows/wine_console.sh
source "$(dirname "$0")/wine_console.sh" "$@"

cd "$work"
"${wine_run[@]}" "$demo" taiki.kvx >/dev/null 2>&1 || fail "no demo archive was made"

# Every line ends in CR LF, the last one too; the text reads as code page 932 and not as UTF-8.
check_console_text() { # <file> <what>
    local file=$1 what=$2
    [ -s "$file" ] || fail "$what is empty"
    ! LC_ALL=C grep -q $'[^\r]$\|^$' "$file" || fail "$what has a line end without CR"
    [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$what does not end in CR LF"
    iconv -f CP932 -t UTF-8 "$file" >"$file.utf8" || fail "$what is not code page 932"
    ! iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || fail "$what is still UTF-8"
}

status=0
"${japanese[@]}" "${wine_run[@]}" "$table" --help >help.txt 2>help.err || status=$?
[ "$status" -eq 0 ] || { cat help.err; fail "--help ended with exit code $status"; }
check_console_text help.txt "the help"
grep -qx $'使い方:\r' help.txt.utf8 || fail "the help does not begin as written: $(head -n1 help.txt.utf8)"
# The wave dash is written as 0x8160, which Windows' table reads as a full-width tilde.
grep -qF '（1～6、ウィンドウのシナリオ1～6）' help.txt.utf8 || fail "the help's ranges read differently"

# A message for a refused command line, whole.
status=0
"${japanese[@]}" "${wine_run[@]}" "$table" --bogus >usage.out 2>usage.txt || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with exit code $status, not 2"
[ ! -s usage.out ] || fail "the usage message went to standard output"
check_console_text usage.txt "the usage message"
printf '%s\r\n' 'korivan-table: 知らないオプションです: bogus' \
    '使い方は「korivan-table --help」で表示されます。' >usage.expected
cmp -s usage.txt.utf8 usage.expected || fail "the usage message reads: $(cat usage.txt.utf8)"

# The file name of the message holds a yen sign (best fit would make it a backslash), an accented
# letter and a character beyond 16 bits, none of them in code page 932.
name='¥é🎌.csv'
status=0
"${japanese[@]}" "${wine_run[@]}" "$table" export --scenario 1 -o "$name" taiki.kvx \
    >export.out 2>export.txt || status=$?
[ "$status" -eq 0 ] || { cat export.txt; fail "the export ended with exit code $status"; }
check_console_text export.txt "the export's message"
grep -qx $'[0-9]* 人の武将を ???\\.csv に書き出しました。\r' export.txt.utf8 ||
    fail "the export's message reads: $(cat export.txt.utf8)"

# Data stays data: standard output redirected is the file -o wrote.
status=0
"${japanese[@]}" "${wine_run[@]}" "$table" export --scenario 1 taiki.kvx >stdout.csv 2>stdout.err ||
    status=$?
[ "$status" -eq 0 ] || { cat stdout.err; fail "the export to standard output ended with exit code $status"; }
[ "$(head -c 3 stdout.csv | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the export lacks its byte-order mark"
cmp stdout.csv "$name" || fail "the export to standard output differs from the file -o wrote"
iconv -f UTF-8 -t UTF-8 stdout.csv >/dev/null || fail "the export is not UTF-8"
LC_ALL=C grep -q $'\r$' stdout.csv || fail "the export's records do not end in CR LF"

echo "PASS: help and messages in code page 932 with CR LF; the export to standard output in UTF-8"
