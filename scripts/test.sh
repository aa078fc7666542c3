#!/usr/bin/env bash
# Builds LARKSAV and runs every test: the formatting check, the unit, scenario and end-to-end tests
# (CTest), then the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, then a
# short bounded run of each fuzz target (clang's libFuzzer). LARKSAV_QUICK=1 runs only the plain
# build's tests. Both builds take compiler warnings as errors (LARKSAV_WERROR). Each CTest run's
# full log is kept in its build directory (ctest.log) and shown when a test fails; the last line says
# what passed. A test that fails is run once more and fails the run only when it fails again: the
# end-to-end tests drive real X servers and have failed once in a long while on a loaded machine (the
# log keeps the first failure).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${LARKSAV_JOBS:-$(nproc 2>/dev/null || echo 2)}
"$top/scripts/setup.sh"
passed=()

# ctest_in DIR LABEL [ENV...]: runs the build's tests, quietly unless one fails.
ctest_in() {
  local dir=$1 label=$2
  shift 2
  local log="$dir/ctest.log"
  if ! (cd "$dir" && env "$@" ctest --output-on-failure -j"$jobs" --timeout 900 --repeat until-pass:2 >"$log" 2>&1); then
    cat "$log"
    echo "larksav: $label tests failed (the log: $log)" >&2
    exit 1
  fi
  local count
  count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "$log")
  echo "$count tests passed"
  passed+=("$count $label tests")
}

echo "== formatting"
"$top/scripts/format.sh" --check
passed+=("formatting")

echo "== build and test"
LARKSAV_BUILD_DIR="$top/build" "$top/scripts/build.sh" -DLARKSAV_WERROR=ON
# larksav.scr for the Wine tests, its pictures and clips from the plain build's generators.
LARKSAV_NATIVE_BUILD_DIR="$top/build" "$top/scripts/build-windows.sh" >/dev/null
ctest_in "$top/build" plain

if [ "${LARKSAV_QUICK:-0}" != 1 ]; then
  echo "== build and test with the sanitizers"
  LARKSAV_BUILD_DIR="$top/build-asan" "$top/scripts/build.sh" -DLARKSAV_SANITIZE=ON -DLARKSAV_BENCH=OFF \
    -DLARKSAV_WERROR=ON
  ctest_in "$top/build-asan" "ASan/UBSan" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1

  echo "== fuzz (bounded)"
  seconds=${LARKSAV_FUZZ_SECONDS:-60}
  "$top/scripts/fuzz.sh" "$seconds"
  passed+=("fuzzing (${seconds} s a target)")
fi

summary=$(printf '%s, ' "${passed[@]}")
echo "larksav: all passed: ${summary%, }"
