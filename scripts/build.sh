#!/usr/bin/env bash
# Builds LARKSAV into build/ (installing missing Debian packages first). Extra arguments go to cmake's
# configure step, e.g. -DLARKSAV_SANITIZE=ON.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${LARKSAV_BUILD_DIR:-$top/build}
"$top/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$jobs"
