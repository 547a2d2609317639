#!/usr/bin/env bash
# Fuzzes every reader of outside input with libFuzzer for SECONDS each (default 60), all targets
# at once: the script reader, the particle-description reader, PNG decoding through the texture
# cache and the command line. Builds the "fuzz" preset (clang, AddressSanitizer, UBSan).
#
#   ./fuzz.sh [SECONDS]
#
# The corpus of each target lives in build/fuzz/corpus/TARGET, seeded from the asset pack (its
# particle descriptions and images), the demo script and the kept regression inputs. An input
# that crashes a target is written to fuzz/regressions/TARGET/, which ./test.sh replays: commit it
# with the fix. Prints each target's executions and exits 1 when one crashed.
set -uo pipefail
cd "$(dirname "$0")"
seconds=${1:-60}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: ./fuzz.sh [SECONDS]   (seconds of fuzzing for each target, default 60)" >&2
  exit 2
fi
if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "fuzz: clang is not installed (scripts/setup.sh installs it); nothing fuzzed" >&2
  exit 2
fi
cmake --preset fuzz >/dev/null || exit 2
cmake --build --preset fuzz 2>&1 | tail -3
assets=build/fuzz/assets
targets=(script particles png command-line)
declare -A program=([script]=fuzz_script [particles]=fuzz_particles [png]=fuzz_png [command-line]=fuzz_commandLine)
logs=build/fuzz/logs
mkdir -p "$logs"
for t in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$t
  mkdir -p "$corpus" "fuzz/regressions/$t"
  cp -n fuzz/regressions/$t/* "$corpus"/ 2>/dev/null
  case $t in
    script) cp -n demo/*.script "$corpus"/ 2>/dev/null ;;
    particles) cp -n "$assets"/*.plist "$corpus"/ 2>/dev/null ;;
    png) find "$assets" -name '*.png' -size -64k -exec cp -n {} "$corpus"/ \; ;;
    command-line) printf -- '--headless\n--frame\n1080x1920\n--seed\n7\n--until\n3' >"$corpus/typical"
                  printf -- '--monkey\n500\n--throttle\n50\n--pct-back=10' >"$corpus/monkey" ;;
  esac
  # Standard error closed: the readers' one-line complaints about bad input would drown the run.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build/fuzz/bin/${program[$t]}" "$corpus" -max_total_time="$seconds" -max_len=65536 -close_fd_mask=2 \
    -artifact_prefix="fuzz/regressions/$t/crash-" -print_final_stats=1 >"$logs/$t.log" 2>&1 &
done
wait
status=0
for t in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log" | tail -1)
  echo "fuzz: $t: ${runs:-?} executions in $seconds s"
  if grep -q -E "^==[0-9]+==ERROR|deadly signal|Test unit written" "$logs/$t.log"; then
    status=1
    echo "fuzz: $t crashed; the input is in fuzz/regressions/$t/ (log: $logs/$t.log)" >&2
  fi
done
exit $status
