#!/usr/bin/env bash
# Builds LARKSAV into build/ (installing missing Debian packages first). Extra arguments go to cmake's
# configure step, e.g. -DLARKSAV_SANITIZE=ON. The configure step runs only for a new build directory
# or new arguments; after that the build itself re-runs it when a CMake file changes, so that a build
# with nothing changed does nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${LARKSAV_BUILD_DIR:-$top/build}
"$top/scripts/setup.sh"
jobs=${LARKSAV_JOBS:-$(nproc 2>/dev/null || echo 2)}
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "$@")
stamp="$build/.larksav-configure-args"
if [ ! -f "$build/CMakeCache.txt" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${args[*]}" ]; then
  cmake -S "$top" -B "$build" "${args[@]}" >/dev/null
  printf '%s' "${args[*]}" >"$stamp"
fi
# Only what was done is shown: make's "Built target" lines say nothing.
cmake --build "$build" -j"$jobs" | sed -u '/Built target/d'
