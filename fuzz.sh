#!/usr/bin/env bash
# Fuzzes every reader of outside input with libFuzzer for SECONDS each (default 60), as many
# targets at once as there are cores to use (nproc): the script reader (recording headers
# included), a script played through the headless game for a bounded game time, the
# particle-description reader, PNG decoding through the texture cache, the command line, fonts
# through the font loader and MP3 through the audio back end. Builds the "fuzz" preset (clang,
# AddressSanitizer, UBSan).
#
#   ./fuzz.sh [SECONDS [TARGET...]]
#
# The corpus of each target lives in build/fuzz/corpus/TARGET, seeded from the asset pack (its
# particle descriptions, images, fonts and sounds), the demo script and the kept regression
# inputs (fuzz/regressions/script/ holds recordings with their headers). An input that crashes a
# target is written to fuzz/regressions/TARGET/, which ./test.sh replays: commit it with the fix.
# Prints each target's executions and exits 1 when one crashed.
set -uo pipefail
cd "$(dirname "$0")"
seconds=${1:-60}
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: ./fuzz.sh [SECONDS [TARGET...]]   (seconds of fuzzing for each target, default 60)" >&2
  exit 2
fi
if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "fuzz: clang is not installed (scripts/setup.sh installs it); nothing fuzzed" >&2
  exit 2
fi
cmake --preset fuzz >/dev/null || exit 2
cmake --build --preset fuzz 2>&1 | tail -3
assets=build/fuzz/assets
all=(script play particles png command-line font mp3)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
declare -A program=([script]=fuzz_script [play]=fuzz_play [particles]=fuzz_particles [png]=fuzz_png
                    [command-line]=fuzz_commandLine [font]=fuzz_font [mp3]=fuzz_mp3)
for t in "${targets[@]}"; do
  [ -n "${program[$t]:-}" ] || { echo "fuzz: no target '$t' (targets: ${all[*]})" >&2; exit 2; }
done
jobs_at_once=$(nproc)
logs=build/fuzz/logs
mkdir -p "$logs"
for t in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$t
  mkdir -p "$corpus" "fuzz/regressions/$t"
  cp -n fuzz/regressions/$t/* "$corpus"/ 2>/dev/null
  max_len=65536
  case $t in
    script) cp -n demo/*.script "$corpus"/ 2>/dev/null ;;
    # The script reader's inputs, recordings among them, played.
    play) cp -n demo/*.script fuzz/regressions/script/* "$corpus"/ 2>/dev/null ;;
    font) cp -n "$assets"/*.ttf "$corpus"/ 2>/dev/null; max_len=1048576 ;;
    mp3) find "$assets" -name '*.mp3' -size -48k -exec cp -n {} "$corpus"/ \; ;;
    particles) cp -n "$assets"/*.plist "$corpus"/ 2>/dev/null ;;
    png) find "$assets" -name '*.png' -size -64k -exec cp -n {} "$corpus"/ \; ;;
    command-line) printf -- '--headless\n--frame\n1080x1920\n--seed\n7\n--until\n3' >"$corpus/typical"
                  printf -- '--monkey\n500\n--throttle\n50\n--pct-back=10' >"$corpus/monkey" ;;
  esac
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do wait -n; done
  # Standard error closed: the readers' one-line complaints about bad input would drown the run.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
    "build/fuzz/bin/${program[$t]}" "$corpus" -max_total_time="$seconds" -max_len="$max_len" -close_fd_mask=2 \
    -artifact_prefix="fuzz/regressions/$t/crash-" -print_final_stats=1 >"$logs/$t.log" 2>&1 &
done
wait
status=0
for t in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$logs/$t.log" | tail -1)
  echo "fuzz: $t: ${runs:-?} executions in $seconds s (${cov:-cov: ?} edges)"
  if grep -q -E "^==[0-9]+==ERROR|deadly signal|Test unit written" "$logs/$t.log"; then
    status=1
    echo "fuzz: $t crashed; the input is in fuzz/regressions/$t/ (log: $logs/$t.log)" >&2
  fi
done
exit $status
