# shellcheck shell=bash disable=SC2034 # the variables are the sourcing test's
# The start of a Wine test of korivan-table's console text, sourced with the test's arguments:
# <korivan-table.exe> <korivan-demo.exe> <locale folder> <wine runner...>. Sets table, demo and
# wine_run; work, a scratch folder removed at the end; fail; and japanese, the command that runs a
# program in a Japanese locale. Wine takes its code pages from the Unix locale, which needs no
# installing when made here: ja_JP.UTF-8 is made into the locale folder with localedef on first
# use. Exits 77 (skipped) when it cannot be made.

table=$1
demo=$2
locales=$3
shift 3
wine_run=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

locale=ja_JP.UTF-8
if [ ! -f "$locales/$locale/LC_CTYPE" ]; then
    command -v localedef >/dev/null || { echo "SKIP: no localedef (Debian's locales)"; exit 77; }
    mkdir -p "$locales"
    localedef -i ja_JP -f UTF-8 "$work/$locale" >/dev/null 2>&1 || true
    [ -f "$work/$locale/LC_CTYPE" ] || { echo "SKIP: localedef cannot make $locale"; exit 77; }
    rm -rf "${locales:?}/$locale"
    mv "$work/$locale" "$locales/$locale"
fi
japanese=(env LOCPATH="$locales" LANG="$locale" LC_ALL="$locale")
