#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build/fuzz and runs them for
# the given number of seconds in all (default 60), split between the RTF reader's target
# (over the shared corpus and our finds in fuzz/corpus) and the layout's edit target (over
# fuzz/edits); a second argument, rtfreader or edits, runs that one alone for all of it.
# Fails when a target crashes or breaks an invariant; the input is left in build/fuzz/.
# A fixed seed makes a run repeatable: a crash in CI can be replayed here.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
only=${2:-}
shared=${VEMRA_SHARED_DIR:-$here/../shared}
build=$here/build/fuzz

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVEMRA_SANITIZE=ON -DVEMRA_FUZZ=ON -DVEMRA_BENCH=OFF \
    -DVEMRA_SHARED_DIR="$shared" >/dev/null
cmake --build "$build" -j "${VEMRA_JOBS:-3}" --target fuzz_rtfreader fuzz_edits

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen

# New inputs go to a scratch folder per target; the seed folders are only read.
fuzz() {
    local target=$1 time=$2
    shift 2
    mkdir -p "$build/corpus-$target" "$build/artifacts-$target"
    local options=() seeds=()
    for arg in "$@"; do
        if [[ $arg == -* ]]; then options+=("$arg"); else seeds+=("$arg"); fi
    done
    # libFuzzer writes what it finds into the first folder.
    "$build/fuzz/fuzz_$target" -seed="${VEMRA_FUZZ_SEED:-1}" -max_total_time="$time" -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts-$target/" "${options[@]}" \
        "$build/corpus-$target" "${seeds[@]}"
}

rtfreader() {
    local seeds=("$here/fuzz/corpus")
    if [ -d "$shared/rtf-corpus" ]; then
        seeds+=("$shared/rtf-corpus")
    else
        echo "fuzz/run.sh: no shared corpus at $shared/rtf-corpus (set VEMRA_SHARED_DIR); seeding from fuzz/corpus only" >&2
    fi
    fuzz rtfreader "$1" -timeout=10 -max_len=131072 -dict="$here/fuzz/rtf.dict" "${seeds[@]}"
}

# A script runs at most 64 steps; a step's text is at most a few thousand characters.
edits() {
    fuzz edits "$1" -timeout=30 -max_len=512 "$here/fuzz/edits"
}

case "$only" in
    rtfreader) rtfreader "$seconds" ;;
    edits) edits "$seconds" ;;
    "")
        rtfreader $((seconds / 2))
        edits $((seconds - seconds / 2))
        ;;
    *) echo "fuzz/run.sh: no target $only (rtfreader or edits)" >&2; exit 2 ;;
esac
