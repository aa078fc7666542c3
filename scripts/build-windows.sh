#!/usr/bin/env bash
# Cross-builds build-windows/larksav.scr, the saver for 64-bit Windows, with Debian's MinGW-w64
# (installing it first, as setup.sh does). The pictures and clips come from the native generators,
# built in build-windows/native; the Windows build itself is in build-windows/cross.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${LARKSAV_WINDOWS_DIR:-$top/build-windows}
jobs=${LARKSAV_JOBS:-$(nproc 2>/dev/null || echo 2)}
"$top/scripts/setup.sh"

# LARKSAV_NATIVE_BUILD_DIR: a native build to take the generators from (scripts/test.sh passes its own).
native=${LARKSAV_NATIVE_BUILD_DIR:-$out/native}
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$native" -DCMAKE_BUILD_TYPE=Release -DLARKSAV_BENCH=OFF >/dev/null
fi
cmake --build "$native" -j"$jobs" --target larksav_art larksav_clips | sed -u '/Built target/d'

cross="$out/cross"
cmake -S "$top/platform/windows" -B "$cross" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
  -DLARKSAV_ART_DIR="$native/art" -DLARKSAV_CLIP_DIR="$native/clips" -DLARKSAV_WERROR=ON >/dev/null
cmake --build "$cross" -j"$jobs" | sed -u '/Built target/d'
cp -p "$cross/bin/larksav.scr" "$cross/bin/foreign_window.exe" "$out/"
echo "larksav: $out/larksav.scr ($(stat -c %s "$out/larksav.scr") bytes)"
