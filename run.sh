#!/usr/bin/env bash
# Sets up, builds the release preset and plays Corvalis: in a window when a display exists,
# otherwise the headless demo (demo/demo.script), whose trace, shots, dumps and a contact sheet of
# the shots land in a fresh folder under out/. `./run.sh --demo` plays the demo in the window, at
# real speed, into such a folder. `./run.sh --web [PORT]` builds the game for the browser and
# serves it on 127.0.0.1. Other arguments go to the program (see `corvalis --help`).
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

# `./run.sh --web [PORT]`: the game built for the browser, served on 127.0.0.1 (docs/WEB.md).
if [[ "${1:-}" == --web ]]; then
  site=$(scripts/build-web.sh | tail -n 1)
  echo "run: serving $site (Ctrl-C stops it); open this address in a browser:"
  exec node web/serve.mjs "$site" "${2:-8080}"
fi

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

demo=0
scaled=0
args=()
for arg in "$@"; do
  if [[ "$arg" == --demo ]]; then demo=1; else args+=("$arg"); fi
  [[ "$arg" == --window-scale || "$arg" == --window-scale=* ]] && scaled=1
done

display=0
[[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]] && display=1
if ((display && !demo)); then
  echo "run: playing in a window (mouse = touch, Escape or Backspace = back, close the window to quit)"
  exec "$corvalis" "${args[@]}"
fi

out="$root/out/demo-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$out/writable"
if ((display)); then
  echo "run: playing the demo script in the window (close the window to stop it)"
  # The demo's 1080 x 1440 frame (its header) in a window as tall as the game's own.
  mode=()
  ((scaled)) || mode=(--window-scale 0.6)
else
  echo "run: no display: playing the demo script headless"
  mode=(--headless)
fi
# Shots and dumps are written where the script names them: relative to the output folder.
(cd "$out" && "$corvalis" "${mode[@]}" --script "$root/demo/demo.script" --trace trace.jsonl \
   --writable "$out/writable" "${args[@]}" 2>stderr.log) || status=$?

# One PNG with every shot, small, under its file name, in the order of the names.
sheet="$out/contact-sheet.png"
mapfile -t shotFiles < <(find "$out" -maxdepth 1 -name '*.png' ! -name contact-sheet.png | sort)
if ((${#shotFiles[@]})); then
  if ! "$root/build/release/tools/corvalis-assets" --contact-sheet "$sheet" \
      --font "$root/build/release/assets/BD_Cartoon_Shout_0.ttf" \
      --title "Corvalis demo: ${#shotFiles[@]} shots ($(basename "$out"))" "${shotFiles[@]}"; then
    echo "run: the contact sheet could not be made" >&2
    sheet=""
  fi
else
  sheet=""
fi

dumps=$(find "$out" -maxdepth 1 -name '*.json' | wc -l)
events=$(wc -l <"$out/trace.jsonl" 2>/dev/null || echo 0)
echo "run: demo written to $out"
echo "run:   trace.jsonl ($events events), ${#shotFiles[@]} shots (*.png), $dumps dumps (*.json), stderr.log"
if [[ -n "$sheet" ]]; then
  echo "run:   contact sheet: $sheet"
fi
exit "${status:-0}"
