#!/usr/bin/env bash
# Takes the guide's pictures (docs/images/*.png) on a virtual X display of its own: every
# window, menu and dialog as the program shows them on the real platform.
# Usage: scripts/screenshots.sh [build folder, default build/release]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target vemra_screenshots -j3

# Xvfb picks a free display number and reports it.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r display <"$fifo"

mkdir -p "$here/docs/images"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
    "$build/tools/vemra_screenshots" "$here/docs/images" "$here/docs/sample.rtf"
