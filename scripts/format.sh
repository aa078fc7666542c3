#!/usr/bin/env bash
# Formats the tree's C++ sources with the project's .clang-format; --check only reports the files that
# would change and fails when there are any. Files are handled in parallel batches.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=${LARKSAV_JOBS:-$(nproc 2>/dev/null || echo 2)}
if [ "${1:-}" = --check ]; then
  # clang-format names each file that it would change in its diagnostics ("FILE:LINE:COL: error: ...").
  bad=$(git ls-files -z '*.cpp' '*.h' |
    xargs -0 -P"$jobs" -n 20 clang-format --dry-run -Werror 2>&1 >/dev/null |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u | tr '\n' ' ') || true
  if [ -n "$bad" ]; then
    echo "larksav: not formatted by .clang-format (run scripts/format.sh): ${bad% }" >&2
    exit 1
  fi
  exit 0
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 -P"$jobs" -n 20 clang-format -i
