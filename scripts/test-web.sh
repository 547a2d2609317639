#!/usr/bin/env bash
# The browser test (.ci/run runs it after ./test.sh): builds the page (scripts/build-web.sh),
# serves it on 127.0.0.1, plays it in Debian's chromium headless with touch events through the
# DevTools protocol (web/test/web-test.mjs, with puppeteer-core from npm, which downloads no
# browser), and compares the session with the native program's headless replay of the same
# input: trace, canvas shots, no console error. What it saw lands in build/web-test/out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
say() { echo "test-web: $*" >&2; }

# The native program the session is replayed in: the sanitizer build of ./test.sh when it is
# there (CI), else the release build.
native=${CORVALIS_NATIVE_BUILD:-}
if [[ -z "$native" ]]; then
  if [[ -x build/asan/bin/corvalis ]]; then native=asan; else native=release; fi
fi
export CORVALIS_NATIVE_BUILD=$native
start=$(date +%s)
site=$(scripts/build-web.sh | tail -n 1)
say "page built in $(($(date +%s) - start)) s: $site"
# The scaled copies the page makes by hand against its own cairo and pixman, byte for byte, in
# WebAssembly under node (web/test/bilinear-check.cpp).
# (emcc's JavaScript tools load Debian's node modules, as in scripts/build-web.sh.)
if ! NODE_PATH=${NODE_PATH:-/usr/share/nodejs} cmake --build build/web --target bilinear-check >"$root/build/web-check.log" 2>&1; then
  tail -n 30 "$root/build/web-check.log" >&2
  say "the scaled copies' check could not be built; the whole log is in build/web-check.log"
  exit 1
fi
node build/web/check/bilinear-check.js
cmake --build --preset "$native" --target corvalis >/dev/null

work=build/web-test
mkdir -p "$work"
cp web/test/package.json web/test/package-lock.json web/test/*.mjs web/serve.mjs "$work/"
if ! (cd "$work" && npm ci --no-audit --no-fund --loglevel=error >npm.log 2>&1); then
  cat "$work/npm.log" >&2
  say "the test's npm packages could not be installed"
  exit 1
fi

node web/serve.mjs "$site" 0 >"$work/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  url=$(head -n 1 "$work/server.log" 2>/dev/null || true)
  [[ "$url" == http://* ]] && break
  sleep 0.1
done
[[ "$url" == http://* ]] || { say "the server did not start: $(cat "$work/server.log")"; exit 1; }
say "serving $url"

export ASAN_OPTIONS=detect_leaks=0
# The checks that serve the site themselves (gzip only, offline, faults) read it here.
export CORVALIS_WEB_SITE=$site
node "$work/web-test.mjs" "$url" "$root/build/$native/bin/corvalis" "$root/build/$native/assets/" "$root/$work/out"
# A phone's and a tablet's viewport at their pixel ratios: the canvas's size and pixels.
node "$work/web-dpr.mjs" "$url" "$root/build/$native/bin/corvalis" "$root/build/$native/assets/" "$root/$work/out-dpr"
say "done in $(($(date +%s) - start)) s"
