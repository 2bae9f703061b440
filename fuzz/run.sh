#!/usr/bin/env bash
# Builds the RTF reader's fuzz target with clang (libFuzzer, ASan, UBSan) in build/fuzz and
# runs it for the given number of seconds (default 60) over the shared corpus and our own
# finds in fuzz/corpus. Fails when the reader crashes; the input is left in build/fuzz/.
# A fixed seed makes a run repeatable: a crash in CI can be replayed here.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shared=${VEMRA_SHARED_DIR:-$here/../shared}
build=$here/build/fuzz

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVEMRA_SANITIZE=ON -DVEMRA_FUZZ=ON -DVEMRA_BENCH=OFF \
    -DVEMRA_SHARED_DIR="$shared" >/dev/null
cmake --build "$build" -j "${VEMRA_JOBS:-3}" --target fuzz_rtfreader

# New inputs go to a scratch folder; the seed folders are only read.
mkdir -p "$build/corpus" "$build/artifacts"
seeds=("$here/fuzz/corpus")
if [ -d "$shared/rtf-corpus" ]; then
    seeds+=("$shared/rtf-corpus")
else
    echo "fuzz/run.sh: no shared corpus at $shared/rtf-corpus (set VEMRA_SHARED_DIR); seeding from fuzz/corpus only" >&2
fi
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
"$build/fuzz/fuzz_rtfreader" -seed="${VEMRA_FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=131072 -print_final_stats=1 -dict="$here/fuzz/rtf.dict" \
    -artifact_prefix="$build/artifacts/" "$build/corpus" "${seeds[@]}"
