#!/usr/bin/env bash
# The Windows package in a real X server under Wine, with Qt's real windows platform: the zip is
# unpacked into a game folder whose path has Japanese characters and a space, a demo taiki.kvx is
# put beside it, and the editor is started there. Its window must map with its caption and show
# something; the window test's layout and font checks must pass on the same platform; its menu
# must open with Alt+F and close with Escape; and a Windows close request (WM_CLOSE, as the title
# bar's close button sends) must end the program with exit code 0. All of it at 96 DPI and again
# at 144 DPI (150 %), where the window must come out half as large again, scaled by Qt itself.
# A patch made with korivan-table.exe, given on the editor's command line as Explorer gives a file
# dropped onto korivan.exe, must open the preview; at 96 DPI its 適用 (Alt+A) must change the roster
# (the caption's mark), Ctrl+Z take it back and Ctrl+Y do it again; at 144 DPI its キャンセル must
# change nothing. The window and the preview must lie wholly on the screen. Screenshots of each,
# cut to the window, are left in the current folder: window-windows.png and preview-windows.png
# (96 DPI), window-windows-144dpi.png and preview-windows-144dpi.png.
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

# The editor from the game folder, as Explorer starts it, with the files given (Windows paths).
start_editor() { # [file...]
    (cd "$game" && unset QT_PLUGIN_PATH && exec "${package_run[@]}" ./korivan.exe "$@") \
        >"$work/editor.log" 2>&1 &
    editor_pid=$!
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

caption_of() {
    xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}
caption_is() { # <window> <caption>
    [ "$(caption_of "$1")" = "$2" ]
}

# Where a window lies on the screen: "x y width height"; -root for the screen.
geometry_of() {
    local of=(-id "$1")
    [ "$1" = -root ] && of=(-root)
    xwininfo "${of[@]}" | awk '/Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}

# A screenshot of one window, cut from the screen's; the window must lie wholly on the screen,
# or a part of it would be out of the player's reach.
screenshot_of() { # <window> <file> <what>
    local x y w h screen_w screen_h colours
    read -r x y w h <<<"$(geometry_of "$1")"
    read -r _ _ screen_w screen_h <<<"$(geometry_of -root)"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_w" ] && [ $((y + h)) -le "$screen_h" ] ||
        fail "$3 lies at $w x $h+$x+$y, not wholly on the $screen_w x $screen_h screen"
    import -window root "$work/screen.png" || fail "no screenshot could be taken"
    convert "$work/screen.png" -crop "${w}x$h+$x+$y" +repage "$work/cut.png" || fail "the screenshot could not be cut"
    colours=$(identify -format '%k' "$work/cut.png")
    [ "$colours" -gt 16 ] || fail "the screenshot of $3 is blank ($colours colours)"
    cp "$work/cut.png" "$PWD/$2" 2>/dev/null || true
    echo "$3: $w x $h at +$x+$y, $colours colours"
}

# The visible windows of the editor other than its main window: its menus and dialogs.
other_windows() {
    xdotool search --onlyvisible --class '^korivan\.exe$' 2>/dev/null | grep -vx "$window" || true
}
others_shown() { [ -n "$(other_windows)" ]; }
no_others_shown() { [ -z "$(other_windows)" ]; }
shown() { xdotool search --onlyvisible --class '^korivan\.exe$' 2>/dev/null | grep -qx "$1"; }
not_shown() { ! shown "$1"; }
# Gives a window the keyboard: without a window manager only the focus can be set.
focus() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
}

# Alt+F opens ファイル: a popup just under the menu bar, at the window's left; Escape closes it.
# Neither changes anything.
check_menu() { # <dpi>
    local x y w h px py pw ph popup
    no_others_shown || fail "a window besides the editor's is open before Alt+F"
    read -r x y w h <<<"$(geometry_of "$window")"
    focus "$window"
    xdotool key --clearmodifiers alt+f
    wait_for 15 others_shown || fail "Alt+F opened no menu at $1 DPI"
    popup=$(other_windows | head -n1)
    read -r px py pw ph <<<"$(geometry_of "$popup")"
    # Under the bar: below the window's top and within the window's top tenth, at its left.
    [ "$px" -ge "$x" ] && [ "$px" -le $((x + w / 4)) ] && [ "$py" -gt "$y" ] && [ "$py" -le $((y + h / 10)) ] ||
        fail "the menu Alt+F opened lies at $pw x $ph+$px+$py, not under the bar of the window at $w x $h+$x+$y"
    xdotool key --clearmodifiers Escape
    wait_for 15 no_others_shown || fail "Escape did not close the menu at $1 DPI"
    # The second Escape leaves the menu bar, as on Windows.
    xdotool key --clearmodifiers Escape
    caption_is "$window" "$caption" || fail "opening the menu changed the caption to '$(caption_of "$window")'"
    echo "$1 DPI: Alt+F opened ファイル under the bar ($pw x $ph at +$px+$py), Escape closed it"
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

    start_editor

    wait_for 60 find_window || fail "no window with the caption appeared at $dpi DPI"
    caption_is "$window" "$caption" || fail "the caption is '$(caption_of "$window")', not '$caption'"
    local w h
    read -r _ _ w h <<<"$(geometry_of "$window")"
    size="$w $h"

    # Let the first paint land before the screenshot.
    sleep 2
    screenshot_of "$window" "$screenshot" "the window at $dpi DPI"
    check_menu "$dpi"

    # taskkill without /f posts WM_CLOSE to the program's windows, as their close button does.
    "${wine_run[@]}" taskkill /im korivan.exe >/dev/null 2>&1 || fail "the close request could not be sent"
    wait_for 30 bash -c "! kill -0 $editor_pid 2>/dev/null" || fail "the editor did not end after closing"
    local status=0
    wait "$editor_pid" || status=$?
    editor_pid=
    [ "$status" -eq 0 ] || fail "the editor ended with exit code $status at $dpi DPI"
    echo "$dpi DPI: window $size, closed with exit code 0"
}

run_at_dpi 96 window-windows.png
read -r width height <<<"$size"


# With an unsaved change, a close request and the end of the session ask first. The question is
# a window of its own under the editor's caption; Escape is its キャンセル, Alt+N its 保存しない.
find_question() {
    question=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | grep -vx "$window" | head -n1) &&
        [ -n "$question" ]
}
answer_question() { # <xdotool key>
    focus "$question"
    xdotool key --clearmodifiers "$1"
    wait_for 15 bash -c "! xdotool search --onlyvisible --name '^$caption\$' 2>/dev/null | grep -qvx $window" ||
        fail "the question did not go on $1"
}
unsaved_change() {
    start_editor
    wait_for 60 find_window || fail "no window appeared for the unsaved-change checks"
    sleep 1
    # 登録, under the officer list, registers an officer: a change the archive does not hold. Its
    # place is in the designed area, under the menu bar.
    xdotool mousemove --window "$window" 50 $((546 + height - 568)) click 1
    wait_for 15 bash -c "[ \"\$(xprop -id $window _NET_WM_NAME)\" = '_NET_WM_NAME(UTF8_STRING) = \"$caption*\"' ]" ||
        fail "the caption is '$(caption_of "$window")' after a change, without its mark"
}
# A refused value is a change of its own: 3774 typed into 政才 (1 to 110) stores nothing, yet the
# box shows it, so 終了 and the end of the session must ask before it goes.
refused_value() {
    start_editor
    wait_for 60 find_window || fail "no window appeared for the refused-value checks"
    sleep 1
    # 政才's box, the first of the officer frame, in the designed area under the menu bar.
    xdotool mousemove --window "$window" 220 $((129 + height - 568)) click 1
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 50 3774
    wait_for 15 bash -c "[ \"\$(xprop -id $window _NET_WM_NAME)\" = '_NET_WM_NAME(UTF8_STRING) = \"$caption*\"' ]" ||
        fail "the caption is '$(caption_of "$window")' with a refused value, without its mark"
}
# 終了, at the bottom right of the designed area.
press_exit() {
    xdotool mousemove --window "$window" 576 $((546 + height - 568)) click 1
}
# A modder's patch, made with the package's korivan-table.exe in a folder of its own: 政才 and 戦才
# of two officers of scenario 1 changed in a copy of the archive, then the difference written.
mod="$work/mod"
mkdir -p "$mod"
cp "$game/taiki.kvx" "$mod/taiki.kvx"
cp "$game/taiki.kvx" "$mod/original.kvx"
table() { (cd "$mod" && unset QT_PLUGIN_PATH && exec "${package_run[@]}" "$game/korivan-table.exe" "$@") </dev/null; }
table export --scenario 1 -o scenario1.csv taiki.kvx >"$work/table.log" 2>&1 || fail "korivan-table.exe export failed"
# The cell of an officer (its number) under a caption, from the export's header.
cell() { # <officer> <caption>
    awk -F, -v row="$(($1 + 1))" -v caption="$2" '
        NR == 1 { for (i = 1; i <= NF; i++) { sub(/\r$/, "", $i); if ($i == caption) column = i } }
        NR == row && column { sub(/\r$/, ""); print $column }' "$mod/scenario1.csv"
}
# One off the value, kept above 0 (every ability's least value is 1).
other_value() {
    local value
    value=$(cell "$@")
    [[ $value =~ ^[0-9]+$ ]] || fail "officer $1's $2 in the export is '$value', not a number"
    echo $((value > 1 ? value - 1 : value + 1))
}
printf '\xEF\xBB\xBFシナリオ,番号,政才,戦才\r\n1,1,%s,%s\r\n1,3,%s,%s\r\n' \
    "$(other_value 1 政才)" "$(other_value 1 戦才)" "$(other_value 3 政才)" "$(other_value 3 戦才)" \
    >"$mod/changes.csv"
table import changes.csv taiki.kvx >"$work/table.log" 2>&1 || fail "korivan-table.exe import failed"
table diff original.kvx taiki.kvx -o 改造.csv >"$work/table.log" 2>&1 || fail "korivan-table.exe diff failed"
[ "$(grep -c '^変更 ' "$mod/改造.csv")" -eq 4 ] || { cat "$mod/改造.csv"; fail "the patch does not change the four cells"; }
cp "$mod/改造.csv" "$game/改造.csv"
# The patch's full path, as Explorer gives a file dropped onto korivan.exe.
patch_file=$(windows_path "$game/改造.csv")

# Starts the editor with the patch, which opens the preview once the archive is loaded; leaves
# the preview's window in $preview, after its screenshot.
open_preview() { # <dpi> <screenshot name>
    start_editor "$patch_file"
    wait_for 60 find_window || fail "no window appeared for the patch at $1 DPI"
    wait_for 60 find_preview || fail "the patch on the command line opened no preview at $1 DPI"
    sleep 2
    screenshot_of "$preview" "$2" "the preview at $1 DPI"
    caption_is "$window" "$caption" || fail "the preview changed the roster before 適用 ('$(caption_of "$window")')"
}
find_preview() {
    preview=$(xdotool search --onlyvisible --name '^パッチを当てる$' 2>/dev/null | head -n1) && [ -n "$preview" ]
}
# Presses a key in a window of the editor and waits for that window to go.
press_in() { # <window> <xdotool key> <what>
    focus "$1"
    xdotool key --clearmodifiers "$2"
    wait_for 15 not_shown "$1" || fail "$3 did not close on $2"
}
# The caption's mark, waited for.
wait_for_caption() { # <caption> <what happened>
    wait_for 15 caption_is "$window" "$1" || fail "the caption is '$(caption_of "$window")' after $2, not '$1'"
}
archive_before=$(md5sum <"$game/taiki.kvx")

# 適用 (Alt+A) applies the patch as one step: the completion message, then the caption's mark.
open_preview 96 preview-windows.png
press_in "$preview" alt+a "the preview"
find_done_box() {
    done_box=$(xdotool search --onlyvisible --name '^完了$' 2>/dev/null | head -n1) && [ -n "$done_box" ]
}
wait_for 30 find_done_box || fail "applying the patch said nothing"
press_in "$done_box" Return "the completion message"
wait_for_caption "$caption*" "applying the patch"
# Straight after the preview, as a player would: the search box, which holds the focus, has no
# text of its own to undo and leaves Ctrl+Z to the window's history.
xdotool key --clearmodifiers ctrl+z
wait_for_caption "$caption" "Ctrl+Z"
xdotool key --clearmodifiers ctrl+y
wait_for_caption "$caption*" "Ctrl+Y"
"${wine_run[@]}" taskkill /im korivan.exe >/dev/null 2>&1 || fail "the close request could not be sent"
wait_for 30 find_question || fail "closing with the patch applied asked nothing"
answer_question alt+n
wait_for 30 bash -c "! kill -0 $editor_pid 2>/dev/null" || fail "the editor did not end on 保存しない"
status=0
wait "$editor_pid" || status=$?
editor_pid=
[ "$status" -eq 0 ] || fail "the editor ended with exit code $status after the patch"
[ "$(md5sum <"$game/taiki.kvx")" = "$archive_before" ] || fail "the patch not saved changed taiki.kvx"
echo "patch: the preview opened from the command line, 適用 marked the caption, Ctrl+Z took it back, Ctrl+Y did it again"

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

refused_value
press_exit
wait_for 30 find_question || fail "終了 with a refused value asked nothing"
answer_question Escape
sleep 1
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended although the question was cancelled"
"${wine_run[@]}" wineboot --end-session >"$work/wineboot.log" 2>&1 &
wineboot_pid=$!
wait_for 30 find_question || fail "the end of the session with a refused value asked nothing"
answer_question Escape
wait "$wineboot_pid" || true
sleep 1
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended although the end of the session was cancelled"
press_exit
wait_for 30 find_question || fail "the second 終了 with a refused value asked nothing"
answer_question alt+n
wait_for 30 bash -c "! kill -0 $editor_pid 2>/dev/null" || fail "the editor did not end on 保存しない"
wait "$editor_pid" || true
editor_pid=
[ "$(md5sum <"$game/taiki.kvx")" = "$archive_before" ] || fail "a refused value changed taiki.kvx"
echo "refused value: 終了 and the end of the session asked, 保存しない ended it, taiki.kvx unchanged"
run_at_dpi 144 window-windows-144dpi.png
read -r scaled_width scaled_height <<<"$size"

# The preview at 144 DPI, and its キャンセル, which changes nothing: the window then closes
# without a question.
open_preview 144 preview-windows-144dpi.png
press_in "$preview" Escape "the preview"
sleep 1
caption_is "$window" "$caption" || fail "キャンセル in the preview changed the roster ('$(caption_of "$window")')"
"${wine_run[@]}" taskkill /im korivan.exe >/dev/null 2>&1 || fail "the close request could not be sent"
wait_for 30 bash -c "! kill -0 $editor_pid 2>/dev/null" || fail "the editor did not end after キャンセル in the preview"
status=0
wait "$editor_pid" || status=$?
editor_pid=
[ "$status" -eq 0 ] || fail "the editor ended with exit code $status after キャンセル in the preview"
echo "144 DPI: キャンセル in the preview changed nothing"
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
