#!/usr/bin/env bash
# Takes the guide's pictures (docs/images/*.png) on a virtual X display of its own: every
# window, menu and dialog as the program shows them on the real platform.
# Usage: scripts/screenshots.sh [build folder, default build/release]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$here/build/release}")
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target vemra_screenshots -j3

# Xvfb picks a free display number and reports it.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
# A home of its own with a few documents, so the file dialogs show what a user's would.
home=$(mktemp -d /tmp/XXXX)
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$fifo"; rm -rf "$home"' EXIT
read -r display <"$fifo"
mkdir -p "$home/user/Documents"
cp "$here/docs/sample.rtf" "$home/user/Documents/sample.rtf"
cp "$here/docs/sample.rtf" "$home/user/Documents/letter.rtf"
cp "$here/docs/tables.rtf" "$home/user/Documents/tables.rtf"
printf 'Shopping\nBread\nMilk\n' >"$home/user/Documents/notes.txt"

mkdir -p "$here/docs/images"
cd "$home/user/Documents"
HOME="$home/user" XDG_RUNTIME_DIR="$home" DISPLAY=":$display" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
    "$build/tools/vemra_screenshots" "$here/docs/images" sample.rtf "$here/docs/objects.rtf"
