#!/usr/bin/env bash
# Sets up, builds the release preset and plays Corvalis: in a window when a display exists,
# otherwise the headless demo (demo/demo.script), whose trace, shots and dumps land in a fresh
# folder under out/. Extra arguments go to the program (see `corvalis --help`).
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

scripts/setup.sh
mkdir -p build
log=build/run-build.log
echo "run: building the release preset (log: $log)"
if ! { cmake --preset release && cmake --build --preset release --target corvalis assets; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "run: the build failed; the whole log is in $log" >&2
  exit 1
fi
corvalis="$root/build/release/bin/corvalis"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: playing in a window (mouse = touch, Escape or Backspace = back, close the window to quit)"
  exec "$corvalis" "$@"
fi

out="$root/out/demo-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$out/writable"
echo "run: no display: playing the demo script headless"
# Shots and dumps are written where the script names them: relative to the output folder.
(cd "$out" && "$corvalis" --headless --script "$root/demo/demo.script" --trace trace.jsonl \
   --writable "$out/writable" "$@" 2>stderr.log) || status=$?
shots=$(find "$out" -maxdepth 1 -name '*.png' | wc -l)
dumps=$(find "$out" -maxdepth 1 -name '*.json' | wc -l)
events=$(wc -l <"$out/trace.jsonl")
echo "run: demo written to $out"
echo "run:   trace.jsonl ($events events), $shots shots (*.png), $dumps dumps (*.json), stderr.log"
exit "${status:-0}"
