#!/bin/bash
# Measures how much of one core the editor uses while it idles.
#   scripts/idle.sh <editor binary> [file] [seconds]
# Starts a virtual display of its own, the editor on it (with the file, if given), waits until
# the editor has settled (a large file's layout included), then reads the CPU time of all the
# editor's threads from /proc/<pid>/task/*/schedstat (nanoseconds) before and after the given
# number of seconds (10 by default) and prints the share of one core.
set -euo pipefail
editor=$1
file=${2:-}
seconds=${3:-10}
settle=${SETTLE:-15}

exec {fd}<> <(:)
Xvfb -displayfd $fd -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -u $fd display
trap 'kill $editor_pid $xvfb 2>/dev/null || true' EXIT

DISPLAY=:$display "$editor" ${file:+"$file"} >/dev/null 2>&1 &
editor_pid=$!
sleep "$settle"

cpu() { cat /proc/$editor_pid/task/*/schedstat | awk '{s += $1} END {printf "%.0f", s}'; }
before=$(cpu)
sleep "$seconds"
after=$(cpu)
awk -v a="$before" -v b="$after" -v s="$seconds" \
    'BEGIN {printf "%.2f %% of one core over %d s\n", (b - a) / 1e7 / s, s}'
