#!/usr/bin/env bash
# Installs what is needed, builds KORIVAN, writes a demo taiki.kvx beside the executable (unless
# one is already there) and starts the editor on it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
ninja -C "$build" korivan korivan-demo

if [ ! -f "$build/taiki.kvx" ]; then
    "$build/demo/korivan-demo" "$build/taiki.kvx"
fi
exec "$build/korivan"
