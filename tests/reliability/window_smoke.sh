#!/usr/bin/env bash
# The real editor in a real X server: copied beside a demo taiki.kvx into a fresh folder and
# started there, its window must map with its caption at its fixed size (the designed area and the
# menu bar above it), show something, and a window manager's close must end the program with exit
# code 0.
# Usage: window_smoke.sh <korivan> <korivan-demo> <wm_close>. Exit 77 (skipped) when Xvfb cannot
# start.
set -euo pipefail

korivan=$1
demo=$2
wm_close=$3
caption='KORIVAN 武将登場順エディタ'
width=628
# The designed area's height; the menu bar adds its own, which follows the font.
area_height=568

work=$(mktemp -d)
xvfb_pid=
editor_pid=
cleanup() {
    [ -n "$editor_pid" ] && kill -9 "$editor_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        echo "windows on the screen:" >&2
        xwininfo -root -tree 2>&1 | grep -v '(has no name)' | head -40 >&2 || true
    fi
    [ -f "$work/editor.log" ] && sed 's/^/editor: /' "$work/editor.log" >&2
    exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! wait_for 15 test -s "$work/display"; then
    echo "SKIP: Xvfb cannot start here:" && cat "$work/xvfb.log"
    exit 77
fi
export DISPLAY=":$(head -n1 "$work/display")"

mkdir "$work/game"
cp "$korivan" "$work/game/"
"$demo" "$work/game/taiki.kvx" >/dev/null

(cd "$work/game" && exec env QT_QPA_PLATFORM=xcb "./$(basename "$korivan")") \
    >"$work/editor.log" 2>&1 &
editor_pid=$!

find_window() {
    window=$(xdotool search --onlyvisible --name '^KORIVAN ' 2>/dev/null | head -n1) && [ -n "$window" ]
}
wait_for 30 find_window || fail "no window with the caption appeared"

name=$(xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
[ "$name" = "$caption" ] || fail "the caption is '$name', not '$caption'"

geometry=$(xwininfo -id "$window")
actual_width=$(sed -n 's/^ *Width: //p' <<<"$geometry")
actual_height=$(sed -n 's/^ *Height: //p' <<<"$geometry")
[ "$actual_width" = "$width" ] && [ "$actual_height" -gt "$area_height" ] &&
    [ "$actual_height" -le $((area_height + 40)) ] ||
    fail "the window is ${actual_width}x${actual_height}, not ${width} wide and ${area_height} high with a menu bar"
height=$actual_height

# Fixed size: the window manager is told that the smallest and the largest size are the same.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q "minimum size: $width by $height" <<<"$hints" &&
    grep -q "maximum size: $width by $height" <<<"$hints" ||
    fail "the window's size is not fixed: $hints"

# Let the first paint land before the screenshot.
sleep 1
import -window "$window" "$work/window.png" || fail "no screenshot could be taken"
cp "$work/window.png" "$PWD/window-smoke.png" 2>/dev/null || true
colours=$(identify -format '%k' "$work/window.png")
[ "$colours" -gt 16 ] || fail "the screenshot is blank ($colours colours)"

"$wm_close" "$window" || fail "the window did not take the close request"
wait_for 20 bash -c "! kill -0 $editor_pid 2>/dev/null" || fail "the editor did not end after closing"
status=0
wait "$editor_pid" || status=$?
editor_pid=
[ "$status" -eq 0 ] || fail "the editor ended with exit code $status"

echo "PASS: '$caption' ${width}x${height}, $colours colours, closed with exit code 0"
