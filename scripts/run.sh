#!/usr/bin/env bash
# Builds LARKSAV and runs it with the given arguments (default /s: the saver, full screen).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
if [ $# -eq 0 ]; then set -- /s; fi
exec "$top/build/bin/larksav" "$@"
