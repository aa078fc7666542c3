#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60) from its seed corpus
# (fuzz/corpus/<target>/, if any). A crash fails the run and leaves its input in build-fuzz/crashes/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$top/build-fuzz"
jobs=${LARKSAV_JOBS:-$(nproc 2>/dev/null || echo 2)}
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLARKSAV_FUZZ=ON \
  -DLARKSAV_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target larksav_fuzzers | sed -u '/Built target/d'
mkdir -p "$build/crashes"
status=0
for fuzzer in "$build"/fuzz/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds="$top/fuzz/corpus/$name"
  echo "-- $name for ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$build/crashes/$name-" "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) \
       >"$build/$name.log" 2>&1; then
    echo "$name found a fault; see $build/$name.log and $build/crashes/" >&2
    tail -40 "$build/$name.log" >&2
    status=1
  fi
done
exit $status
