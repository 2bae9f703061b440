#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: once in a plain build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, with a short fuzzing run of the RTF reader and
# of the layout's edits in between (fuzz/run.sh splits the time between them).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S "$here" -B "$here/build/debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$here/build/debug" -j "$jobs"
ctest --test-dir "$here/build/debug" --output-on-failure -j "$jobs"

if [ -f "$here/fuzz/CMakeLists.txt" ] && grep -q add_executable "$here/fuzz/CMakeLists.txt"; then
    "$here/fuzz/run.sh" "${VEMRA_FUZZ_SECONDS:-60}"
fi

cmake -S "$here" -B "$here/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEMRA_SANITIZE=ON >/dev/null
cmake --build "$here/build/asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$here/build/asan" --output-on-failure -j "$jobs"

