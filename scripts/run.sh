#!/usr/bin/env bash
# Sets up, builds and starts the editor; an optional file path is passed on.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build/release" --target vemra-revo
exec "$here/build/release/app/vemra-revo" "$@"
