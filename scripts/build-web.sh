#!/usr/bin/env bash
# Builds Corvalis for the browser into build/web/site (index.html, the program and the data packs
# under content-hashed names, the manifest, icons and service worker, brotli and gzip copies): the
# dependencies once into their prefix (scripts/web-deps.sh), the asset pack and icons with the
# native release build's generator, then the game with Debian's emscripten and web/site.mjs.
# Prints the site folder on its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
say() { echo "build-web: $*" >&2; }

scripts/setup.sh scripts/packages.txt scripts/web-packages.txt
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p build
prefix=$(scripts/web-deps.sh | tail -n 1)

log=build/web-build.log
native=${CORVALIS_NATIVE_BUILD:-release}
say "the asset pack (the $native preset's generator; log: $log)"
if ! { cmake --preset "$native" && cmake --build --preset "$native" --target assets; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  say "the asset pack could not be made; the whole log is in $log"
  exit 1
fi
say "the game for the browser (log: $log)"
if ! { emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVALIS_TESTS=OFF \
         -DCORVALIS_BENCH=OFF -DCORVALIS_WEB_PREFIX="$prefix" -DCORVALIS_WEB_ASSETS="$root/build/$native/assets" \
         -DCORVALIS_WEB_ICONS="$root/build/$native/web-icons" &&
       cmake --build build/web --target site; } >>"$log" 2>&1; then
  tail -n 40 "$log" >&2
  say "the browser build failed; the whole log is in $log"
  exit 1
fi
echo "$root/build/web/site"
