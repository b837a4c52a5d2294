#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, as ctest's emulator and for the scripts.
# Usage: wine-run.sh [--wineprefix=DIR] [--dll-dir=DIR]... [--plugin-dir=DIR] -- program [args...]
#
# Wine passes no variable whose name starts with QT_ on to the program, so each one is handed over
# under its WINE-prefixed name. Qt Test writes to the debugger output where no console is attached;
# its output is sent to standard error instead. The offscreen platform finds fonts only in
# QT_QPA_FONTDIR, which is pointed at the IPA gothic fonts unless set.
set -euo pipefail

wineprefix=
dll_dirs=()
plugin_dir=
while [ $# -gt 0 ]; do
    case $1 in
    --wineprefix=*) wineprefix=${1#*=} ;;
    --dll-dir=*) dll_dirs+=("${1#*=}") ;;
    --plugin-dir=*) plugin_dir=${1#*=} ;;
    --) shift; break ;;
    *) break ;;
    esac
    shift
done
[ $# -gt 0 ] || { echo "usage: $0 [options] -- program [args...]" >&2; exit 2; }

# Unix paths as Wine sees them: the whole file system is drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

if [ -n "$wineprefix" ]; then
    export WINEPREFIX=$wineprefix
fi
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEQT_FORCE_STDERR_LOGGING=1

if [ ${#dll_dirs[@]} -gt 0 ]; then
    path=
    for dir in "${dll_dirs[@]}"; do
        path+="${path:+;}$(windows_path "$dir")"
    done
    export WINEPATH="${path}${WINEPATH:+;$WINEPATH}"
fi
if [ -n "$plugin_dir" ] && [ -z "${QT_PLUGIN_PATH:-}" ]; then
    export QT_PLUGIN_PATH=$(windows_path "$plugin_dir")
fi
if [ "${QT_QPA_PLATFORM:-}" = offscreen ] && [ -z "${QT_QPA_FONTDIR:-}" ]; then
    for dir in /usr/share/fonts/opentype/ipafont-gothic /usr/share/fonts/truetype/fonts-japanese; do
        if [ -d "$dir" ]; then
            export QT_QPA_FONTDIR=$(windows_path "$dir")
            break
        fi
    done
fi
while IFS='=' read -r name _; do
    export "WINE$name=${!name}"
done < <(env | grep -E '^QT_[A-Za-z0-9_]*=' || true)

if command -v wine >/dev/null && wine --version >/dev/null 2>&1; then
    wine=(wine)
else
    wine=(/usr/lib/wine/wine64)
fi

# A fresh Wine prefix is made once; parallel tests wait for the first to finish making it.
prefix_dir=${WINEPREFIX:-$HOME/.wine}
mkdir -p "$(dirname "$prefix_dir")"
(
    flock 9
    if [ ! -f "$prefix_dir/system.reg" ]; then
        "${wine[@]}" wineboot -i >/dev/null 2>&1 || true
        wineserver -w 2>/dev/null || true
    fi
) 9>"$prefix_dir.lock"

exec "${wine[@]}" "$@"
