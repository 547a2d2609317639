#!/usr/bin/env bash
# The program started in hostile surroundings, one case a test: a pipe closed under its trace, a
# file-size limit, standard error or output closed, a signal sent, no display, a decimal-comma
# locale with the Java host, outputs naming its inputs, the player's folder under a headless run,
# stale temporary files, the umask, a relative HOME, the window's share into the pictures folder.
# Usage: environments.sh CASE PROGRAM SCRATCH [XVFB_RUN]. Exit 0 passed, 1 failed, 77 skipped.
set -uo pipefail
case_name=$1 program=$2 scratch=$3/$1 xvfb=${4:-}
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
export SDL_AUDIODRIVER=dummy
fail() { echo "$case_name: $*" >&2; [[ -f err ]] && sed 's/^/  stderr: /' err >&2; exit 1; }
skip() { echo "$case_name: skipped: $*"; exit 77; }
headless() { SDL_VIDEODRIVER=dummy "$program" --headless "$@"; }

# Into the spa, the overlay's settings opened, then the share button three times (each share
# hands the capture to the host; the window's message answered as a player would).
cat > share.script <<'S'
# corvalis-recording frame=1080x1440 ads=simulated
5.5 tap 371 207.7
13.0 tap 384 526.5
16.2 tap 61 959.9
18.7 tap 61 639.2
19.1 answer yes
19.7 tap 61 639.2
20.1 answer yes
20.7 tap 61 639.2
21.1 answer yes
22.0 quit
S

case $case_name in
closed-pipe)
  # The trace into a pipe whose reader has gone: reported, status 1, not killed by SIGPIPE.
  { headless --until 20 --trace - 2>err; echo $? >status; } | head -c 1 >/dev/null
  [[ $(cat status) == 1 ]] || fail "status $(cat status), expected 1"
  grep -q 'trace could not be written (Broken pipe)' err || fail "no line about the broken pipe"
  ;;
file-size-limit)
  # A shot past the file-size limit: a write error (status 1), not SIGXFSZ, and no temporary file.
  printf '1 shot %s/big.png\n1.5 shot %s/big.png\n' "$PWD" "$PWD" >shot.script
  (ulimit -f 50; headless --script shot.script --writable w 2>err); status=$?
  [[ $status == 1 ]] || fail "status $status, expected 1"
  grep -q 'File too large' err || fail "no line saying the file is too large"
  # The share's capture past the limit: reported, and no temporary file left in the folder.
  (ulimit -f 50; headless --script share.script --writable w 2>err); status=$?
  [[ $status == 0 || $status == 1 ]] || fail "the share past the limit: status $status"
  grep -q 'ScreenShot.png.*File too large' err || fail "no line saying the capture is too large"
  [[ -z $(ls -A w | grep '^\.ScreenShot') ]] || fail "a temporary file was left: $(ls -A w)"
  ;;
stderr-closed)
  # With standard error closed the recording does not become descriptor 2: error lines (a shot
  # into a missing folder) stay out of it, and it replays.
  printf '1 shot %s/missing/x.png\n2 tap 100 100\n' "$PWD" >s.script
  headless --script s.script --record rec.script --writable w 2>&-; status=$?
  [[ $status == 1 ]] || fail "status $status, expected 1 (the shot fails)"
  grep -q 'corvalis:' rec.script && fail "error lines inside the recording: $(cat rec.script)"
  headless --script rec.script --writable w 2>err || fail "the recording does not replay"
  ;;
stdout-closed)
  # The monkey's summary is its result: lost, the run fails.
  headless --monkey 30 --seed 1 --writable w >&- 2>err; status=$?
  [[ $status == 1 ]] || fail "with standard output closed: status $status, expected 1"
  grep -q 'summary could not be written' err || fail "no line about the summary"
  headless --monkey 30 --seed 1 --writable w >/dev/full 2>err; status=$?
  [[ $status == 1 ]] || fail "into /dev/full: status $status, expected 1"
  ;;
sigterm | sighup)
  # The signal ends a headless run as quit does: status 0, one line naming it, the trace whole,
  # the recording closed with its quit, the temporary writable folder removed.
  signal=${case_name#sig}; signal=${signal^^}
  mkdir tmp
  TMPDIR=$PWD/tmp SDL_VIDEODRIVER=dummy "$program" --headless --until 86400 --trace trace.jsonl \
    --record rec.script 2>err &
  pid=$!
  for _ in $(seq 100); do grep -q '"phase":"running"' trace.jsonl 2>/dev/null && break; sleep 0.1; done
  [[ -n $(ls tmp) ]] || fail "no temporary writable folder while it runs"
  kill -"$signal" $pid
  wait $pid; status=$?
  [[ $status == 0 ]] || fail "status $status after SIG$signal, expected 0"
  grep -q "SIG$signal: the run ended as quit ends it" err || fail "no line naming SIG$signal"
  [[ -z $(ls tmp) ]] || fail "the temporary folder was left: $(ls tmp)"
  tail -n 2 rec.script | head -n 1 | grep -q ' quit$' || fail "the recording has no closing quit"
  tail -n 1 rec.script | grep -q '^# corvalis-recording-end ' || fail "the recording has no end line"
  [[ $(tail -c 1 trace.jsonl | od -An -c | tr -d ' ') == '\n' ]] || fail "the trace's last line is cut"
  ;;
no-display)
  # No display at all: headless, as fast as the machine goes, not a hidden window in real time.
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 25 "$program" --until 30 --writable w 2>err
  status=$?
  [[ $status == 0 ]] || fail "status $status (124: still running after 25 s, a window nobody sees)"
  grep -q 'no display, running headless' err || fail "it did not say it runs headless"
  ;;
decimal-comma-jvm)
  # The Java host under a decimal-comma locale: the trace is the same JSON, every particle
  # description reads, the numbers of the script read as they are written.
  [[ $'\n'$(locale -a 2>/dev/null)$'\n' == *$'\n'de_DE.utf8$'\n'* ]] || skip "no de_DE.UTF-8 locale (locales-all)"
  # The machine catches its own faults (and the leak checker cannot follow its threads).
  export ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:detect_leaks=0
  SDL_VIDEODRIVER=dummy "$program" --host jvm --writable w --until 1 2>/dev/null || skip "no Java host in this build"
  LC_ALL=de_DE.UTF-8 headless --host jvm --script share.script --trace trace.jsonl --writable w 2>err \
    || fail "status $?"
  bad=$(grep -cvE '^\{"t":[0-9]+\.[0-9]{3},"ev":"[a-z-]+"' trace.jsonl)
  [[ $bad == 0 ]] || fail "$bad trace lines are not JSON as written in the C locale: $(grep -vE '^\{"t":[0-9]+\.[0-9]{3},' trace.jsonl | head -2)"
  grep -q 'not a number' trace.jsonl && fail "a particle description was refused: $(grep -m1 'not a number' trace.jsonl)"
  grep -qF '(tempScreenSize Height 1440.000000)' trace.jsonl \
    || fail "the start-up's log line is not in the C locale: $(grep -m1 tempScreenSize trace.jsonl)"
  ;;
jvm-faults)
  # The Java host's own faults: each one line of ours (status 2 where the host cannot start).
  export ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:detect_leaks=0
  SDL_VIDEODRIVER=dummy "$program" --host jvm --writable w --until 1 2>/dev/null || skip "no Java host in this build"
  expect_refusal() {  # WHAT PATTERN COMMAND...
    local what=$1 pattern=$2; shift 2
    "$@" >out 2>err; local status=$?
    [[ $status == 2 ]] || fail "$what: status $status, expected 2"
    grep -q "^corvalis: .*$pattern" err || fail "$what: no line of ours saying '$pattern'"
    [[ -s out ]] && fail "$what: the machine wrote to standard output: $(cat out)"
    return 0
  }
  expect_refusal "a heap too small" "the Java virtual machine gave up during its start-up" \
    env JAVA_TOOL_OPTIONS=-Xmx1k "$program" --headless --host jvm --writable w --until 1
  expect_refusal "a broken JAVA_HOME" "JAVA_HOME=$PWD/nowhere holds no usable Java virtual machine" \
    env JAVA_HOME=$PWD/nowhere "$program" --headless --host jvm --writable w --until 1
  mkdir -p fakejdk/lib/server && cp "$(ldconfig -p | awk '/libz.so.1 /{print $NF; exit}')" fakejdk/lib/server/libjvm.so
  expect_refusal "a library that is no machine" "fakejdk/lib/server/libjvm.so is not a Java virtual machine" \
    env JAVA_HOME=$PWD/fakejdk "$program" --headless --host jvm --writable w --until 1
  # The program beside a jar of its own: empty, garbage, then one whose share calls System.exit.
  mkdir bin java && cp "$program" bin/corvalis
  assets=$(dirname "$program")/../assets
  : >java/corvalis-host.jar
  expect_refusal "an empty jar" "holds no class org.corvalis.game.AppActivity" \
    bin/corvalis --headless --host jvm --assets "$assets" --writable w --until 1
  echo garbage >java/corvalis-host.jar
  expect_refusal "a garbage jar" "holds no class org.corvalis.game.AppActivity" \
    bin/corvalis --headless --host jvm --assets "$assets" --writable w --until 1
  if command -v javac >/dev/null && command -v jar >/dev/null; then
    mkdir -p src/org/corvalis/game classes
    printf 'package org.corvalis.game;\npublic final class AppActivity {\n  public static void popup1() {}\n  public static void ShareImageAndroidJNI(String name) { System.exit(0); }\n}\n' \
      >src/org/corvalis/game/AppActivity.java
    javac -d classes src/org/corvalis/game/AppActivity.java && jar cf java/corvalis-host.jar -C classes . \
      || fail "the exiting host does not build"
    bin/corvalis --headless --host jvm --assets "$assets" --writable w --script share.script 2>err; status=$?
    [[ $status == 1 ]] || fail "System.exit(0) in the share: status $status, expected 1"
    grep -q '^corvalis: --host jvm: the Java host ended the program (System.exit(0))' err \
      || fail "System.exit(0) in the share: no line of ours saying why"
  fi
  ;;
replay-check)
  # A recording replayed as made is silent; with its header dropped or its network edited, the replay
  # says it differs from the recorded session, and --exact-replay makes that status 1.
  headless --script share.script --seed 5 --record rec.script --writable w 2>err || fail "recording: status $?"
  tail -n 1 rec.script | grep -q '^# corvalis-recording-end events=[0-9]* trace=[0-9a-f]\{16\}$' \
    || fail "no end line: $(tail -n 1 rec.script)"
  headless --script rec.script --exact-replay --writable w 2>err || fail "the replay as made: status $?"
  [[ -s err ]] && fail "the replay as made said something"
  tail -n +2 rec.script >dropped.script
  sed '1s/network=on/network=off/' rec.script >networkless.script
  for variant in dropped networkless; do
    headless --script $variant.script --writable w 2>err || fail "$variant: status $?"
    grep -q "^corvalis: --script $variant.script: the replay differs from the recorded session" err \
      || fail "$variant: the difference was not said"
    headless --script $variant.script --exact-replay --writable w 2>err; status=$?
    [[ $status == 1 ]] || fail "$variant with --exact-replay: status $status, expected 1"
  done
  ;;
outputs-naming-inputs)
  # No output may name an input: each refused with status 2, the script left as it was.
  printf '1 tap 100 100\n' >s.script
  cp s.script original
  headless --script s.script --trace s.script --writable w 2>err; status=$?
  [[ $status == 2 ]] || fail "--trace naming the script: status $status, expected 2"
  cmp -s s.script original || fail "--trace overwrote the script"
  printf '1 shot s.script\n' >>s.script; cp s.script original
  headless --script s.script --writable w 2>err; status=$?
  [[ $status == 2 ]] || fail "a shot naming the script: status $status, expected 2"
  cmp -s s.script original || fail "the shot overwrote the script"
  grep -q 's.script:2: shot s.script is the script of this run' err || fail "the refusal does not name the line"
  printf '1 dump t.jsonl\n' >d.script
  headless --script d.script --trace t.jsonl --writable w 2>err; status=$?
  [[ $status == 2 ]] || fail "a dump naming the trace: status $status, expected 2"
  ;;
players-folder)
  # Headless runs and the monkey without --writable leave the player's folder alone.
  mkdir -p home/.local/share/corvalis
  printf 'planted' >home/.local/share/corvalis/ScreenShot.png
  HOME=$PWD/home XDG_DATA_HOME= headless --script share.script 2>err || fail "the share: status $?"
  HOME=$PWD/home XDG_DATA_HOME= headless --monkey 400 --pct-guided 50 --seed 3 >/dev/null 2>err \
    || fail "the monkey: status $?"
  [[ $(cat home/.local/share/corvalis/ScreenShot.png) == planted ]] || fail "the planted picture was replaced"
  [[ $(find home -type f | wc -l) == 1 ]] || fail "files were written into the home folder: $(find home -type f)"
  # Headless, shared pictures are kept only with --pictures: three shares, three pictures.
  HOME=$PWD/home XDG_DATA_HOME= headless --script share.script --pictures kept 2>err || fail "--pictures: status $?"
  [[ $(ls kept | grep -c '^Corvalis-.*\.png$') == 3 ]] || fail "--pictures kept $(ls kept 2>&1), expected 3 pictures"
  [[ $(find home -type f | wc -l) == 1 ]] || fail "--pictures wrote into the home folder"
  ;;
stale-temporary)
  # A capture's temporary file left by a killed run goes when the folder is opened; others stay.
  mkdir w
  head -c 5000 /dev/zero >w/.ScreenShot.png.Ab3xZ9
  printf 'mine' >w/.notes.txt.Ab3xZ9
  headless --until 1 --writable w 2>err || fail "status $?"
  [[ -e w/.ScreenShot.png.Ab3xZ9 ]] && fail "the stale temporary file is still there"
  [[ -e w/.notes.txt.Ab3xZ9 ]] || fail "a file that is not ours was removed"
  ;;
umask)
  # A capture gets the mode the umask gives.
  (umask 027; headless --script share.script --writable w 2>err) || fail "status $?"
  [[ $(stat -c %a w/ScreenShot.png) == 640 ]] || fail "mode $(stat -c %a w/ScreenShot.png) under umask 027, expected 640"
  ;;
decimal-only)
  # Script numbers are decimal: hex is refused.
  printf '0 tap 0x10 5\n' >s.script
  headless --script s.script --writable w 2>err; status=$?
  [[ $status == 2 ]] || fail "'tap 0x10 5': status $status, expected 2"
  grep -q "bad number '0x10'" err || fail "no line naming the number"
  ;;
window-share)
  # Three shares in the window: three pictures in the pictures folder, none replacing another,
  # each named in the message; a relative HOME is never a folder in the current one.
  [[ -n $xvfb ]] || skip "no xvfb-run"
  mkdir home
  HOME=$PWD/home XDG_DATA_HOME= XDG_CONFIG_HOME= LSAN_OPTIONS=${LSAN_OPTIONS:-} \
    "$xvfb" -a -s "-screen 0 1280x1024x24" "$program" --script share.script --sound off --speed 4 2>err || fail "status $?"
  grep -q 'running headless' err && fail "no window opened"
  n=$(ls home/Pictures/Corvalis 2>/dev/null | grep -c '^Corvalis-.*\.png$')
  [[ $n == 3 ]] || fail "$n pictures in ~/Pictures/Corvalis, expected 3: $(ls -A home/Pictures/Corvalis 2>&1)"
  [[ $(grep -c 'picture kept as' err) == 3 ]] || fail "not every copy was named"
  mkdir cwd && cd cwd
  HOME=relative XDG_DATA_HOME= LSAN_OPTIONS=${LSAN_OPTIONS:-} \
    "$xvfb" -a -s "-screen 0 1280x1024x24" "$program" --script ../share.script --sound off --speed 4 --pictures ../p 2>../err \
    || fail "relative HOME: status $?"
  [[ -z $(ls -A) ]] && cd .. || fail "a relative HOME wrote into the current folder: $(find . | head)"
  grep -q 'no usable home folder' err || fail "it did not say the folder is temporary"
  grep -q 'temporary folder .* is kept' err || fail "the temporary folder with the picture was not kept"
  ;;
window-sighup)
  # SIGHUP to the window (its terminal gone) ends it as closing it does: the recording ends with
  # its quit and its end line, and replays.
  [[ -n $xvfb ]] || skip "no xvfb-run"
  LSAN_OPTIONS=${LSAN_OPTIONS:-} "$xvfb" -a -s "-screen 0 1280x1024x24" "$program" --sound off --record rec.script \
    --trace trace.jsonl --writable w 2>err &
  runner=$!
  for _ in $(seq 200); do grep -q '"phase":"running"' trace.jsonl 2>/dev/null && break; sleep 0.1; done
  game=$(pgrep -P "$runner" -x corvalis || pgrep -P "$(pgrep -P "$runner" | head -1)" -x corvalis)
  [[ -n $game ]] || fail "no window running"
  kill -HUP "$game"
  wait "$runner"; status=$?
  [[ $status == 0 ]] || fail "status $status after SIGHUP, expected 0"
  grep -q 'SIGHUP: the run ended as quit ends it' err || fail "no line naming SIGHUP"
  tail -n 2 rec.script | head -n 1 | grep -q ' quit$' || fail "the recording has no closing quit: $(tail -n 2 rec.script)"
  tail -n 1 rec.script | grep -q '^# corvalis-recording-end ' || fail "the recording has no end line"
  headless --script rec.script --writable w 2>err || fail "the recording does not replay"
  ;;
*) echo "unknown case $case_name" >&2; exit 1 ;;
esac
echo "$case_name: passed"
