#!/bin/bash
# Measures how long the editor's event loop stays busy, on the real X11 platform, for what a
# user does with a large document:
#   scripts/latency.sh <editor binary> <file> [display number, default 101]
# Starts Xvfb and the editor on the file under strace (the main thread's poll calls only),
# then
#   - opening: the time until the window first waits for input after the file is read, the
#     CPU time until the background layout has finished, and the longest busy stretch of the
#     event loop meanwhile;
#   - a keystroke at the top of the text, ten times ("x", then Backspace); PLACE, when set, is
#     xdotool's keys that move the caret first (for a table: "Down" into its first cell,
#     "ctrl+End Up" into its last);
#   - select all (Ctrl+A) and a click on the Bold button, twice;
#   - scrolling: Page Down ten times from the top, then Ctrl+End, each a turn;
#   - idle once laid out: the share of one core over 10 s;
#   - with TYPING=<seconds>: typing without a pause (a key every 100 ms) at the top of the
#     text for that long, a recovery copy being kept meanwhile: the longest busy stretches.
# Each action's figure is the longest busy stretch of the main thread (from a return of poll()
# to its next call) within 1.5 s after the action. strace costs a little on every system
# call, so the figures are upper bounds.
set -euo pipefail
editor=$1
file=$2
display=${3:-101}
work=$(mktemp -d /tmp/latency.XXXX)

Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $editor_pid $xvfb 2>/dev/null || true; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
sleep 1
export DISPLAY=":$display"
# The editor's recovery copies go to the run's own folder, not the user's.
export XDG_STATE_HOME="$work/state"

now() { date +%s.%N; }
echo "start $(now)" >"$work/marks"
strace -tt -T -e trace=poll,ppoll -o "$work/trace" "$editor" "$file" >/dev/null 2>&1 &
editor_pid=$!
# The editor's own process is strace's child.
sleep 2
pid=$(pgrep -P $editor_pid | head -1)
cpu() { awk '{print $1}' /proc/$pid/schedstat; }
window=""
for _ in $(seq 50); do
    window=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.2
done
# Until the background layout is done: the CPU use stops growing.
last=$(cpu)
for _ in $(seq 120); do
    sleep 0.5
    c=$(cpu)
    [ $((c - last)) -lt 5000000 ] && break
    last=$c
done
echo "laidout $(now) $(cpu)" >>"$work/marks"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+Home
[ -z "${PLACE:-}" ] || xdotool key --window "$window" $PLACE
sleep 1
for i in $(seq 10); do
    echo "key $(now)" >>"$work/marks"
    if [ $((i % 2)) -eq 1 ]; then xdotool key --window "$window" x; else xdotool key --window "$window" BackSpace; fi
    sleep 1.5
done
for _ in 1 2; do
    xdotool key --window "$window" ctrl+a
    sleep 1.5
    echo "bold $(now)" >>"$work/marks"
    xdotool mousemove --window "$window" "${BOLD_X:-236}" "${BOLD_Y:-52}" click 1
    sleep 3
done
xdotool key --window "$window" ctrl+Home
sleep 1.5
for i in $(seq 11); do
    echo "scroll $(now)" >>"$work/marks"
    if [ "$i" -le 10 ]; then xdotool key --window "$window" Next; else xdotool key --window "$window" ctrl+End; fi
    sleep 1.5
done
xdotool key --window "$window" ctrl+Home
sleep 2
before=$(cpu)
sleep 10
after=$(cpu)
echo "idle $before $after" >>"$work/marks"
if [ "${TYPING:-0}" -gt 0 ]; then
    echo "typing $(now)" >>"$work/marks"
    end=$(( $(date +%s) + TYPING ))
    while [ "$(date +%s)" -lt "$end" ]; do
        xdotool key --window "$window" x
        sleep 0.1
    done
    echo "typed $(now)" >>"$work/marks"
    ls -l "$XDG_STATE_HOME/vemra-revo"
fi

python3 - "$work/trace" "$work/marks" "$pid" "${PLACE:-}" <<'EOF'
import sys, datetime
trace, marks, pid = sys.argv[1], sys.argv[2], sys.argv[3]
def secs(hms):
    h, m, s = hms.split(':')
    return int(h) * 3600 + int(m) * 60 + float(s)
# Busy stretches: from the end of one poll() to the start of the next.
busy = []
last_end = None
for line in open(trace):
    parts = line.split()
    if len(parts) < 2 or ':' not in parts[0] or 'poll' not in parts[1]:
        continue
    t = secs(parts[0])
    dur = float(line.rsplit('<', 1)[1].rstrip('>\n')) if line.rstrip().endswith('>') else 0.0
    if last_end is not None:
        busy.append((last_end, t - last_end))
    last_end = t + dur
def clock(epoch):
    d = datetime.datetime.fromtimestamp(float(epoch))
    return d.hour * 3600 + d.minute * 60 + d.second + d.microsecond / 1e6
m = [l.split() for l in open(marks)]
start = clock(m[0][1])
laid = [x for x in m if x[0] == 'laidout'][0]
# Opening: the longest busy stretch of the first seconds reads the file and paints it first;
# the background layout's turns follow until the CPU use settles.
early = [(s, b) for s, b in busy if s < start + 5]
load = max(early, key=lambda x: x[1])
print(f"opening: reading and the first paint {load[1]*1000:.0f} ms, done {load[0] + load[1] - start:.2f} s after the start")
turns = [b for s, b in busy if s > load[0] and s < clock(laid[1])]
print(f"opening: longest turn of the background layout {max(turns, default=0)*1000:.1f} ms; CPU until laid out {int(laid[2])/1e6:.0f} ms")
def after(kind):
    out = []
    for x in m:
        if x[0] == kind:
            t = clock(x[1])
            out.append(max((b for s, b in busy if t <= s + b and s < t + 1.5), default=0) * 1000)
    return out
keys = after('key')
print("keystroke" + (f" after {sys.argv[4]}" if len(sys.argv) > 4 and sys.argv[4] else " at the top") + ": " + ", ".join(f"{v:.1f}" for v in keys) + f" ms (median {sorted(keys)[len(keys)//2]:.1f})")
bold = after('bold')
print("select all, then Bold: " + ", ".join(f"{v:.1f}" for v in bold) + " ms")
scroll = after('scroll')
print("Page Down from the top, ten times, then Ctrl+End: " + ", ".join(f"{v:.1f}" for v in scroll) + f" ms (median {sorted(scroll)[len(scroll)//2]:.1f})")
idle = [x for x in m if x[0] == 'idle'][0]
print(f"idle once laid out: {(int(idle[2]) - int(idle[1])) / 1e7 / 10:.2f} % of one core over 10 s")
typing = [x for x in m if x[0] == 'typing']
if typing:
    t0, t1 = clock(typing[0][1]), clock([x for x in m if x[0] == 'typed'][0][1])
    during = sorted((b for s, b in busy if t0 <= s < t1), reverse=True)
    print(f"typing for {t1 - t0:.0f} s, copies kept: longest busy stretches " + ", ".join(f"{v*1000:.1f}" for v in during[:5]) + " ms")
EOF
