#!/usr/bin/env bash
# The Windows package in a real X server under Wine, with Qt's real windows platform: the zip is
# unpacked into a game folder whose path has Japanese characters and a space, a demo taiki.kvx is
# put beside it, and the editor is started there. Its window must map with its caption and show
# something; the window test's layout and font checks must pass on the same platform; and a
# Windows close request (WM_CLOSE, as the title bar's close button sends) must end the program
# with exit code 0. All of it at 96 DPI and again at 144 DPI (150 %), where the window must come
# out half as large again, scaled by Qt itself. Screenshots of the screen are left in the current
# folder as window-windows.png (96 DPI) and window-windows-144dpi.png.
# Usage: window_smoke_wine.sh <build folder> <korivan-demo.exe> <tst_window.exe> <wine runner...>
# The package is the build folder's korivan-*-win64.zip. Exit 77 (skipped) when the zip has not
# been made or Xvfb cannot start.
set -euo pipefail

build=$1
demo=$2
window_test=$3
shift 3
wine_run=("$@")
caption='KORIVAN 武将登場順エディタ'

zip=$(ls -t "$build"/korivan-*-win64.zip 2>/dev/null | head -n1 || true)
[ -n "$zip" ] || { echo "SKIP: no package in $build (scripts/build-windows.sh makes it)"; exit 77; }
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }

work=$(mktemp -d)
xvfb_pid=
editor_pid=
dpi_changed=
cleanup() {
    [ -n "$editor_pid" ] && kill -9 "$editor_pid" 2>/dev/null || true
    [ -n "$dpi_changed" ] && write_dpi 96 || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/editor.log" ] && sed 's/^/editor: /' "$work/editor.log" >&2
    exit 1
}

wait_for() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
if ! wait_for 15 test -s "$work/display"; then
    echo "SKIP: Xvfb cannot start here:" && cat "$work/xvfb.log"
    exit 77
fi
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=windows
unset QT_QPA_FONTDIR

# Wine's desktop belongs to the Wine prefix and stays on the display of the program that started
# it; the offscreen tests start it without one. This test runs alone (RUN_SERIAL), so once the
# prefix's Wine server has ended, the desktop is started afresh on this display, with the DPI
# last set.
end_wine() {
    for arg in "${wine_run[@]}"; do
        case $arg in --wineprefix=*) WINEPREFIX=${arg#*=} wineserver -w 2>/dev/null || true ;; esac
    done
}

# The DPI that Windows' display settings set (96 is 100 %); Wine reads it when its desktop starts.
write_dpi() {
    "${wine_run[@]}" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        >/dev/null 2>&1
}
set_dpi() {
    write_dpi "$1" || fail "the DPI could not be set to $1"
    end_wine
}

game="$work/ゲーム/歴史 SLG"
mkdir -p "$game"
cmake -E chdir "$game" cmake -E tar xf "$zip"
[ -f "$game/korivan.exe" ] || fail "the package has no korivan.exe at its top"
(cd "$game" && "${wine_run[@]}" "$demo" taiki.kvx >/dev/null 2>&1) || fail "no demo archive was made"

# The editor finds nothing but what the package holds: no DLL folders, no plugin path.
package_run=()
for arg in "${wine_run[@]}"; do
    case $arg in --dll-dir=* | --plugin-dir=*) ;; *) package_run+=("$arg") ;; esac
done

find_window() {
    window=$(xdotool search --onlyvisible --name '^KORIVAN ' 2>/dev/null | head -n1) && [ -n "$window" ]
}

# Runs the checks at one DPI; leaves the window's size in pixels in $size ("width height").
run_at_dpi() { # <dpi> <screenshot name>
    local dpi=$1 screenshot=$2
    set_dpi "$dpi"
    dpi_changed=1

    # The layout and font checks of the window test, on the platform and fonts the player gets.
    "${wine_run[@]}" "$window_test" windowLooksAsDesigned captionsAreInTheChosenFont \
        >"$work/window_test.log" 2>&1 ||
        { cat "$work/window_test.log"; fail "the window test failed at $dpi DPI"; }
    grep -E '^(QDEBUG|QINFO) ' "$work/window_test.log" || true

    (cd "$game" && unset QT_PLUGIN_PATH && exec "${package_run[@]}" ./korivan.exe) \
        >"$work/editor.log" 2>&1 &
    editor_pid=$!

    wait_for 60 find_window || fail "no window with the caption appeared at $dpi DPI"
    name=$(xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
    [ "$name" = "$caption" ] || fail "the caption is '$name', not '$caption'"
    size=$(xwininfo -id "$window" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }')

    # Let the first paint land before the screenshot.
    sleep 2
    import -window root "$work/screen.png" || fail "no screenshot could be taken"
    cp "$work/screen.png" "$PWD/$screenshot" 2>/dev/null || true
    colours=$(identify -format '%k' "$work/screen.png")
    [ "$colours" -gt 16 ] || fail "the screenshot at $dpi DPI is blank ($colours colours)"

    # taskkill without /f posts WM_CLOSE to the program's windows, as their close button does.
    "${wine_run[@]}" taskkill /im korivan.exe >/dev/null 2>&1 || fail "the close request could not be sent"
    wait_for 30 bash -c "! kill -0 $editor_pid 2>/dev/null" || fail "the editor did not end after closing"
    local status=0
    wait "$editor_pid" || status=$?
    editor_pid=
    [ "$status" -eq 0 ] || fail "the editor ended with exit code $status at $dpi DPI"
    echo "$dpi DPI: window $size, $colours colours, closed with exit code 0"
}

run_at_dpi 96 window-windows.png
read -r width height <<<"$size"

# With an unsaved change, a close request and the end of the session ask first. The question is
# a window of its own under the editor's caption; Escape is its キャンセル, Alt+N its 保存しない.
caption_of() {
    xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}
find_question() {
    question=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | grep -vx "$window" | head -n1) &&
        [ -n "$question" ]
}
answer_question() { # <xdotool key>
    xdotool windowactivate --sync "$question" 2>/dev/null || xdotool windowfocus --sync "$question"
    xdotool key --clearmodifiers "$1"
    wait_for 15 bash -c "! xdotool search --onlyvisible --name '^$caption\$' 2>/dev/null | grep -qvx $window" ||
        fail "the question did not go on $1"
}
unsaved_change() {
    (cd "$game" && unset QT_PLUGIN_PATH && exec "${package_run[@]}" ./korivan.exe) \
        >"$work/editor.log" 2>&1 &
    editor_pid=$!
    wait_for 60 find_window || fail "no window appeared for the unsaved-change checks"
    sleep 1
    # 登録, under the officer list, registers an officer: a change the archive does not hold. Its
    # place is in the designed area, under the menu bar.
    xdotool mousemove --window "$window" 50 $((546 + height - 568)) click 1
    wait_for 15 bash -c "[ \"\$(xprop -id $window _NET_WM_NAME)\" = '_NET_WM_NAME(UTF8_STRING) = \"$caption*\"' ]" ||
        fail "the caption is '$(caption_of "$window")' after a change, without its mark"
}
archive_before=$(md5sum <"$game/taiki.kvx")

unsaved_change
"${wine_run[@]}" taskkill /im korivan.exe >/dev/null 2>&1 || fail "the close request could not be sent"
wait_for 30 find_question || fail "closing with an unsaved change asked nothing"
answer_question Escape
sleep 1
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended although the question was cancelled"
[ "$(caption_of "$window")" = "$caption*" ] || fail "cancelling the question lost the change"
"${wine_run[@]}" taskkill /im korivan.exe >/dev/null 2>&1 || fail "the close request could not be sent"
wait_for 30 find_question || fail "the second close request asked nothing"
answer_question alt+n
wait_for 30 bash -c "! kill -0 $editor_pid 2>/dev/null" || fail "the editor did not end on 保存しない"
status=0
wait "$editor_pid" || status=$?
editor_pid=
[ "$status" -eq 0 ] || fail "the editor ended with exit code $status on 保存しない"
[ "$(md5sum <"$game/taiki.kvx")" = "$archive_before" ] || fail "保存しない changed taiki.kvx"
echo "unsaved change: the close request asked, キャンセル kept the window, 保存しない ended it"

# The end of the session asks the same question, and キャンセル cancels the end.
unsaved_change
"${wine_run[@]}" wineboot --end-session >"$work/wineboot.log" 2>&1 &
wineboot_pid=$!
wait_for 30 find_question || fail "the end of the session asked nothing"
answer_question Escape
wait "$wineboot_pid" || true
sleep 1
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended although the end of the session was cancelled"
"${wine_run[@]}" taskkill /im korivan.exe >/dev/null 2>&1 || fail "the close request could not be sent"
wait_for 30 find_question || fail "closing after the cancelled session end asked nothing"
answer_question alt+n
wait_for 30 bash -c "! kill -0 $editor_pid 2>/dev/null" || fail "the editor did not end on 保存しない"
wait "$editor_pid" || true
editor_pid=
[ "$(md5sum <"$game/taiki.kvx")" = "$archive_before" ] || fail "the session end changed taiki.kvx"
echo "session end: asked once, キャンセル cancelled it and kept the change"
run_at_dpi 144 window-windows-144dpi.png
read -r scaled_width scaled_height <<<"$size"
set_dpi 96
dpi_changed=

# Qt scales the window by 1.5 itself: a DPI awareness declared by the manifest would make its own
# call fail. A pixel either way for rounding.
for pair in "$width $scaled_width" "$height $scaled_height"; do
    read -r plain scaled <<<"$pair"
    expected=$((plain * 3 / 2))
    [ "$scaled" -ge $((expected - 1)) ] && [ "$scaled" -le $((expected + 1)) ] ||
        fail "at 144 DPI the window is $scaled_width x $scaled_height, not 1.5 times $width x $height"
done

echo "PASS: '$caption' under Wine at 96 and 144 DPI ($width x $height and $scaled_width x $scaled_height)"
