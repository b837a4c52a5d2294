#!/usr/bin/env bash
# Makes window/korivan.ico, the file icon of korivan.exe and korivan-table.exe, from the window's
# own icon window/korivan.png (32 x 32 pixels in 16 colours). ImageMagick's convert renders it at
# 16, 32, 48 and 256 pixels by point sampling, never smoothing, so that every size keeps the
# picture's hard edges and its few colours; icotool (icoutils) packs them, the 256-pixel picture
# as PNG, as Windows keeps its large icons. The result is the same file on every run.
# Usage: make-icon.sh [<icon file>] (window/korivan.ico by default)
#        make-icon.sh --check: whether window/korivan.ico is what the picture gives now (exit 1 if
#        not, 77 without the tools).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
picture=$root/window/korivan.png
icon=${1:-$root/window/korivan.ico}
check=
if [ "$icon" = --check ]; then
    check=$root/window/korivan.ico
fi

for tool in convert icotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "make-icon.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit "$([ -n "$check" ] && echo 77 || echo 1)"
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sizes=(16 32 48 256)
for size in "${sizes[@]}"; do
    # No date or time chunks: the 256-pixel PNG goes into the icon as it is.
    convert "$picture" -filter point -resize "${size}x${size}" -strip \
        -define png:exclude-chunks=date,time "PNG32:$work/$size.png"
done
icotool --create --output="$work/icon.ico" "$work/16.png" "$work/32.png" "$work/48.png" \
    --raw="$work/256.png"
if [ -n "$check" ]; then
    cmp -s "$work/icon.ico" "$check" ||
        { echo "FAIL: $check is not what window/korivan.png gives: run scripts/make-icon.sh" >&2; exit 1; }
    echo "PASS: $check is up to date"
else
    mv "$work/icon.ico" "$icon"
fi
