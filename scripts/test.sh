#!/usr/bin/env bash
# Builds LARKSAV and runs every test: the unit, scenario and end-to-end tests (CTest), then the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer, then a short bounded run of each
# fuzz target (clang's libFuzzer). The tree's formatting is checked first, and the builds take
# compiler warnings as errors. LARKSAV_QUICK=1 runs only the plain build's tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
"$top/scripts/setup.sh"

echo "== format"
"$top/scripts/format.sh" --check

echo "== build and test"
LARKSAV_BUILD_DIR="$top/build" "$top/scripts/build.sh" -DLARKSAV_WERROR=ON
(cd "$top/build" && ctest --output-on-failure -j"$jobs" --timeout 600)

if [ "${LARKSAV_QUICK:-0}" = 1 ]; then exit 0; fi

echo "== build and test with the sanitizers"
LARKSAV_BUILD_DIR="$top/build-asan" "$top/scripts/build.sh" -DLARKSAV_SANITIZE=ON -DLARKSAV_BENCH=OFF \
  -DLARKSAV_WERROR=ON
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j"$jobs" --timeout 900)

echo "== fuzz (bounded)"
"$top/scripts/fuzz.sh" "${LARKSAV_FUZZ_SECONDS:-60}"
