#!/usr/bin/env bash
# Remakes the README's pictures in docs/pictures/ from the program's own headless snapshots: the
# saver, trip-out mode and the settings dialog, each on an 800x600 screen, on a fresh drive of its own
# (so that nobody's control.ini changes them) and with the settings given on the command line.
# The virtual clock makes every run the same, so the pictures change only when the program does.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
larksav="$top/build/bin/larksav"
out="$top/docs/pictures"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shoot NAME MS ARGS...: runs ARGS headless for MS virtual milliseconds and keeps the last screen.
shoot() {
  local name=$1 ms=$2
  shift 2
  printf 'wait %s\nsnapshot %s\n' "$ms" "$out/$name.png" >"$work/$name.txt"
  local code=0
  "$larksav" --headless --size 800x600 --drive-c "$work/c-$name" --script "$work/$name.txt" "$@" || code=$?
  # The script ends while the program still runs: 124 is the expected end.
  if [ "$code" -ne 124 ]; then
    echo "larksav: $name: the run ended with $code" >&2
    exit 1
  fi
  echo "docs/pictures/$name.png"
}

settings=(--speed 50 --gravity 3 --sound)
shoot saver 2500 "${settings[@]}" --no-tripout /s
shoot tripout 4000 "${settings[@]}" --tripout /s
shoot settings 500 "${settings[@]}" --no-tripout ''
