#!/usr/bin/env bash
# The long monkey soak: EVENTS monkey events for each SEED, one run per seed in parallel, on the
# sanitizer build (what ./test.sh builds) or the program CORVALIS_BIN names, with guided play
# (half the events play the scene's next step as a player would: every spa step is reached).
# Prints each run's summary line, its wall time and peak resident memory as /usr/bin/time -v
# measures them, then the totals; exits 1 if any run broke an invariant or crashed.
#
#   scripts/soak.sh [EVENTS [SEED...]]      (default: 1000000 events, seeds 1 2 3 4)
#   CORVALIS_BIN=build/release/bin/corvalis scripts/soak.sh 1000000 5     (the release build)
#   SOAK_MONKEY_ARGS="--pct-guided 0" scripts/soak.sh ...                 (other monkey options)
#
# The monkey writes into a fresh folder of its own (no --writable): the player's folder
# ($XDG_DATA_HOME/corvalis, else ~/.local/share/corvalis) is checked to be untouched at the end.
#
# The figures of docs/RELIABILITY.md come from this script.
set -uo pipefail
cd "$(dirname "$0")/.."
events=${1:-1000000}
shift || true
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(1 2 3 4)
bin=${CORVALIS_BIN:-build/asan/bin/corvalis}
read -r -a monkey_args <<<"${SOAK_MONKEY_ARGS:---pct-guided 50}"
if [ ! -x "$bin" ]; then
  echo "soak: $bin is missing; run ./test.sh first" >&2
  exit 2
fi
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# What the player's folder holds (names, sizes, modification times), before and after.
players=${XDG_DATA_HOME:-$HOME/.local/share}/corvalis
[[ $players == /* ]] || players=$HOME/.local/share/corvalis
snapshot() { [ -e "$players" ] && find "$players" -printf '%p %s %T@\n' | sort; }
snapshot >"$out/players.before"
for s in "${seeds[@]}"; do
  /usr/bin/time -v -o "$out/$s.time" "$bin" --monkey "$events" --seed "$s" "${monkey_args[@]}" \
    >"$out/$s.out" 2>"$out/$s.err" &
done
status=0
wait
total_events=0 total_seconds=0 peak_rss=0 peak_nodes=0
for s in "${seeds[@]}"; do
  # Wall clock as h:mm:ss or m:ss.ss, in seconds; the peak resident set in KiB.
  wall=$(sed -n 's/^\s*Elapsed (wall clock) time.*: //p' "$out/$s.time" |
    awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.1f", s }')
  rss=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$out/$s.time")
  rss=${rss:-0}
  line=$(grep '^monkey: ' "$out/$s.out" | tail -1)
  if ! grep -q 'invariants held' <<<"$line"; then
    status=1
    echo "soak: seed $s failed:" >&2
    tail -20 "$out/$s.err" >&2
  fi
  echo "$line [wall ${wall} s, peak RSS $((rss / 1024)) MiB]"
  ev=$(sed -n 's/^monkey: \([0-9]*\) events, \([0-9.]*\) s of game time.*peak \([0-9]*\) nodes.*/\1 \2 \3/p' <<<"$line")
  read -r e g n <<<"${ev:-0 0 0}"
  total_events=$((total_events + e))
  total_seconds=$(awk -v a="$total_seconds" -v b="$g" 'BEGIN { print a + b }')
  [ "$rss" -gt "$peak_rss" ] && peak_rss=$rss
  [ "$n" -gt "$peak_nodes" ] && peak_nodes=$n
done
snapshot >"$out/players.after"
if cmp -s "$out/players.before" "$out/players.after"; then
  echo "soak: the player's folder $players was left untouched"
else
  status=1
  echo "soak: the player's folder $players changed:" >&2
  diff "$out/players.before" "$out/players.after" >&2
fi
awk -v e="$total_events" -v g="$total_seconds" -v r="$peak_rss" -v n="$peak_nodes" -v k="${#seeds[@]}" \
  'BEGIN { printf "soak: %d runs, %d events, %.1f game hours, peak RSS %d MiB, peak %d nodes\n", k, e, g / 3600, r / 1024, n }'
exit $status
