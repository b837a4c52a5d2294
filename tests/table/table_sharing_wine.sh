#!/usr/bin/env bash
# korivan-table's sharing under Wine in a Japanese locale, its output redirected to files as a
# player's "> file" does: a partial import, its dry run first and a patch made with diff, then
# applied to another copy of the old archive; a second patch that conflicts with it, refused,
# then applied in part with a rejects file; and the first patch taken back. Messages, the dry
# run's listing and the conflict among them, must come in code page 932 with CR LF; the patch and
# the rejects file are data, UTF-8 files with a byte-order mark; the import changes only what the
# file names and backs the archive up once.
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
name=$(awk -F, 'NR == 2 { print $3 $4 }' all.csv)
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
    "2 行目: シナリオ1 番号1「$name」登場年: $year → $((year + 1))" \
    "3 行目: シナリオ1 番号$added「森一」を追加" \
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
expect_message diff.txt "diff's message" \
    '1 人の変更（1 か所）、1 人の追加、0 人の削除、0 人の移動を 改造.csv に書き出しました。'
table 0 patch.csv patch.err diff taiki.kvx.bak taiki.kvx
[ ! -s patch.err ] || fail "diff to standard output said: $(cat patch.err)"
cmp -s patch.csv 改造.csv || fail "diff to standard output differs from the file -o wrote"
[ "$(head -c 3 patch.csv | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the patch lacks its byte-order mark"
iconv -f UTF-8 -t UTF-8 patch.csv >/dev/null || fail "the patch is not UTF-8"
head -n 1 patch.csv | grep -q $'^\xEF\xBB\xBFKORIVAN パッチ 形式2,' || fail "the patch's header does not say it is a patch"
grep -q $'^変更 1,1,1,' patch.csv || fail "the patch lacks the changed officer's row"

# Another player's archive, the old one, patched: the modder's archive byte for byte; again, nothing.
cp old.kvx other.kvx
table 0 /dev/null other.txt apply --archive other.kvx 改造.csv
cmp -s other.kvx taiki.kvx || fail "the patched archive differs from the modder's"
table 0 /dev/null again.txt apply --archive other.kvx 改造.csv
check_message again.txt "the second apply's message"
grep -qF '変更はありません。other.kvx は書き換えていません。' again.txt.utf8 ||
    fail "the second apply says: $(cat again.txt.utf8)"

# A second mod of the old archive that sets the same year otherwise: with the first, a conflict
# that names the first; nothing written.
cp old.kvx mod2.kvx
awk -F, -v OFS=, 'NR == 1 { print } NR == 2 { $5 = $5 + 5; print }' all.csv >year.csv
table 0 /dev/null mod2.txt import year.csv mod2.kvx
table 0 /dev/null mod2diff.txt diff old.kvx mod2.kvx -o mod2.csv
cp old.kvx stack.kvx
table 1 /dev/null conflict.txt apply --archive stack.kvx 改造.csv mod2.csv
check_message conflict.txt "the conflict's message"
grep -qF "シナリオ1 番号1「$name」登場年: 現在 $((year + 1))（改造.csv）、変更前 $year → 変更後 $((year + 5))" conflict.txt.utf8 ||
    fail "the conflict reads: $(cat conflict.txt.utf8)"
cmp -s stack.kvx old.kvx || fail "a refused apply changed the archive"

# With a rejects file: what applies is applied, the refused officer written whole; exit code 3.
table 3 /dev/null rejects.txt apply --archive stack.kvx --rejects 残り.csv 改造.csv mod2.csv
check_message rejects.txt "the rejects run's message"
cmp -s stack.kvx taiki.kvx || fail "the rejects run did not apply the first mod"
[ "$(head -c 3 残り.csv | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the rejects file lacks its byte-order mark"
head -n 1 残り.csv | grep -q $',現在,理由\r$' || fail "the rejects file lacks its 現在 and 理由 columns"

# The first mod taken back: the old archive again.
table 0 /dev/null revert.txt revert --archive stack.kvx 改造.csv
check_message revert.txt "the revert's message"
cmp -s stack.kvx old.kvx || fail "taking the mod back did not give the old archive"

echo "PASS: a dry run, a partial import, a patch through diff applied, a conflict, a rejects file and a revert, their messages in code page 932"
