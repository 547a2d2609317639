#!/usr/bin/env bash
# Resident memory per screen: plays the demo script in a window of the given frame size (on the
# X display in $DISPLAY, or a virtual one of its own when Xvfb is there and DISPLAY is not set),
# reads the process's resident memory from /proc every 20 ms, and prints for each scene the
# game showed its name, when it entered (game seconds on the trace's clock), the resident memory
# when it entered, the most reached while it was coming in (a fade: the outgoing scene is still
# there) and while it showed, then the whole run's peak as `/usr/bin/time -v` would report it
# (the kernel's high-water mark, VmHWM: it also sees what lasted less than a sample).
#
#   scripts/memory-per-screen.sh [WxH [SCRIPT]]        (default: 1440x1920, demo/demo.script)
#   CORVALIS_BIN=build/release/bin/corvalis CORE=12 scripts/memory-per-screen.sh 1080x1440
#
# The window's clock is the wall clock, so a sample's time since the start is matched with the
# trace's scene events (within a frame or two). A figure only: nothing here passes or fails.
# The tables of docs/PERFORMANCE.md ("Peak memory") come from this script.
set -uo pipefail
cd "$(dirname "$0")/.."
frame=${1:-1440x1920}
script=${2:-demo/demo.script}
bin=${CORVALIS_BIN:-build/release/bin/corvalis}
assets=${CORVALIS_ASSETS:-$(dirname "$(dirname "$bin")")/assets}
if [ ! -x "$bin" ]; then
  echo "memory-per-screen: $bin is missing (build the release preset, or set CORVALIS_BIN)" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null' EXIT
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "memory-per-screen: no DISPLAY and no Xvfb" >&2; exit 2; }
  display=:$((200 + RANDOM % 500))
  Xvfb "$display" -screen 0 2200x2000x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  export DISPLAY=$display
fi
pin=()
[ -n "${CORE:-}" ] && pin=(taskset -c "$CORE")
mkdir -p "$work/writable"
start=$(date +%s.%N)
# The demo's shots and dumps land in the working folder: the run's own.
bin=$(realpath "$bin") assets=$(realpath "$assets") script=$(realpath "$script")
(cd "$work" && exec "${pin[@]}" "$bin" --assets "$assets" --frame "$frame" --window-scale 1 --script "$script" \
  --ads simulated --sound off --writable "$work/writable" --trace "$work/trace.jsonl" >"$work/out.log" 2>&1) &
pid=$!
hwm=0
while [ -r "/proc/$pid/status" ]; do
  now=$(date +%s.%N)
  # VmRSS and VmHWM in kB; the last high-water mark read is the run's peak.
  read -r rss h < <(awk '/^VmRSS/{r=$2} /^VmHWM/{h=$2} END{print r+0, h+0}' "/proc/$pid/status" 2>/dev/null)
  [ -n "${rss:-}" ] && [ "$rss" -gt 0 ] && echo "$now $rss" >>"$work/samples"
  [ -n "${h:-}" ] && [ "$h" -gt "$hwm" ] && hwm=$h
  sleep 0.02
done
wait "$pid"
status=$?
# Scene events: each entered scene starts a row (its fade in, if it came with one, until it is
# "running"); samples fall into the row whose start they follow.
grep '"ev":"scene"' "$work/trace.jsonl" |
  sed -E 's/.*"t":([0-9.]+).*"name":"([^"]*)".*"phase":"([a-z]*)".*/\1 \2 \3/' >"$work/scenes"
awk -v start="$start" -v frame="$frame" -v hwm="$hwm" '
  BEGIN { k = -1; n = 0 }
  FNR == NR { if ($3 == "enter") { n++; t[n] = $1; name[n] = $2; run[n] = $1 }
              else if ($3 == "running" && n > 0 && $2 == name[n]) run[n] = $1
              next }
  { s = $1 - start; while (k + 1 <= n && s >= t[k + 1]) k++
    if (k < 1) next
    if (!(k in first)) first[k] = $2
    if (s < run[k]) { if ($2 > fade[k]) fade[k] = $2 } else if ($2 > peak[k]) peak[k] = $2 }
  END {
    printf "frame %s: resident memory per screen, MiB (kB / 1024, as /usr/bin/time -v)\n", frame
    printf "%-8s %-16s %9s %14s %14s\n", "t (s)", "scene", "on entry", "peak entering", "peak shown"
    for (i = 1; i <= n; i++) if (i in first)
      printf "%-8.2f %-16s %9.1f %14s %14s\n", t[i], name[i], first[i] / 1024,
        (i in fade) ? sprintf("%.1f", fade[i] / 1024) : "-", (i in peak) ? sprintf("%.1f", peak[i] / 1024) : "-"
    printf "peak resident (VmHWM): %d kB = %.1f MiB = %.1f MB\n", hwm, hwm / 1024, hwm * 1024 / 1e6
  }' "$work/scenes" "$work/samples"
[ "$status" -eq 0 ] || { echo "memory-per-screen: the game exited with $status" >&2; cat "$work/out.log" >&2; }
exit "$status"
