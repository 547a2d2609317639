#!/usr/bin/env bash
# Builds the libraries the browser build links (zlib, libpng, FreeType, pixman, cairo, SDL2,
# SDL2_mixer, tinyxml2) for WebAssembly with Debian's emscripten, statically, from Debian's own
# source packages, into build/web-deps/prefix. The sources come through a private apt
# configuration (a deb-src list of the suites this machine uses) that leaves the machine's own
# untouched; apt checks every file against the archive's signed index. The prefix is built once
# and again only when a package's version, this script or the compiler changes.
#
# Usage: scripts/web-deps.sh            (prints the prefix on its last line)
# Environment: CORVALIS_WEB_DEPS=DIR (default build/web-deps), JOBS=N (default nproc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=${CORVALIS_WEB_DEPS:-$root/build/web-deps}
prefix=$deps/prefix
jobs=${JOBS:-$(nproc)}
packages=(zlib libpng1.6 freetype pixman cairo libsdl2 libsdl2-mixer tinyxml2)
say() { echo "web-deps: $*" >&2; }

# emcc's JavaScript tools load Debian's node modules, which this node does not look for itself.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
command -v emcc >/dev/null || { say "emcc not found: install the Debian package emscripten (scripts/setup.sh scripts/web-packages.txt)"; exit 1; }

# --- the private apt configuration ------------------------------------------------------------
apt_dir=$deps/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
suites=$(sed -n 's/^Suites:[[:space:]]*//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | tr '\n' ' ')
[[ -n "$suites" ]] || suites="bookworm bookworm-updates bookworm-security"
{
  for s in $suites; do
    case $s in
      *-security) echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security $s main" ;;
      *) echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $s main" ;;
    esac
  done
} >"$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1
          -o APT::Sandbox::User=root -q)

# The source versions the archive offers, newest first, per package.
declare -A versions
index_ok=1
if ! apt-get "${apt_opts[@]}" update >"$apt_dir/update.log" 2>&1; then
  index_ok=0
  say "the source index could not be read (see $apt_dir/update.log)"
fi
if ((index_ok)); then
  for p in "${packages[@]}"; do
    versions[$p]=$(apt-cache "${apt_opts[@]}" showsrc "$p" 2>/dev/null | awk -v p="$p" '
        /^Package: / { pkg = $2 } /^Version: / && pkg == p { print $2 }' | sort -u |
        while read -r v; do echo "$v"; done | sort -r -V | tr '\n' ' ')
    [[ -n "${versions[$p]}" ]] || { say "no source package $p in the index"; index_ok=0; }
  done
fi

# What the prefix is made of: the newest version of each package, this script and the compiler.
stamp_text() {
  for p in "${packages[@]}"; do echo "$p ${versions[$p]%% *}"; done
  sha256sum "$0" | cut -d' ' -f1
  { find "$root/web/patches" "$root/web/simd-include" -type f; echo "$root/web/sdl2-checks.cmake"; } | sort |
    xargs -r sha256sum | sed "s|$root/||"
  emcc --version 2>/dev/null | head -n 1
}
if ((index_ok)); then
  wanted=$(stamp_text)
  if [[ -f "$prefix/.stamp" && "$(cat "$prefix/.stamp")" == "$wanted" ]]; then
    say "up to date: $prefix"
    echo "$prefix"
    exit 0
  fi
elif [[ -f "$prefix/.stamp" ]]; then
  say "using the prefix built before: $prefix"
  echo "$prefix"
  exit 0
else
  say "cannot build the dependencies without the source index"
  exit 1
fi

# --- sources ----------------------------------------------------------------------------------
# The newest version whose files the archive still holds; a version whose Debian part is
# missing (its original tarball arrived, the .dsc or diff did not) is taken only when no version
# is complete, and is built from the original tarball alone.
fetch() {  # fetch PACKAGE -> prints the folder holding the downloaded files
  local p=$1 v dir fallback=""
  for v in ${versions[$p]}; do
    dir=$deps/download/$p/$v
    mkdir -p "$dir"
    if [[ ! -f "$dir/.complete" && ! -f "$dir/.orig-only" ]]; then
      (cd "$dir" && apt-get "${apt_opts[@]}" source --download-only "$p=$v" >fetch.log 2>&1) || true
      if ls "$dir"/*.dsc >/dev/null 2>&1 && ls "$dir"/*.orig.tar.* >/dev/null 2>&1 &&
         ls "$dir"/*.debian.tar.* >/dev/null 2>&1; then
        touch "$dir/.complete"
      elif ls "$dir"/*.orig.tar.* >/dev/null 2>&1; then
        touch "$dir/.orig-only"
      fi
    fi
    if [[ -f "$dir/.complete" ]]; then echo "$v $dir"; return; fi
    [[ -z "$fallback" && -f "$dir/.orig-only" ]] && fallback="$v $dir"
  done
  [[ -n "$fallback" ]] || { say "no version of $p could be downloaded"; exit 1; }
  echo "$fallback"
}

# Unpacks the original tarball and applies Debian's patches in order. For the packages built with
# their shipped configure script (autotools), patches to the build system are left out: they
# would need automake run again, which the build avoids.
unpack() {  # unpack PACKAGE FOLDER [autotools] -> prints the source tree
  local p=$1 dir=$2 autotools=${3:-} src=$deps/src/$p orig file
  rm -rf "$src"
  mkdir -p "$src"
  orig=$(ls "$dir"/*.orig.tar.* | grep -v '\.asc$' | grep -v 'orig-' | head -n 1)
  tar -C "$src" --strip-components=1 -xf "$orig"
  # Further parts of the original source (FreeType's docs and demos) go into folders of their names.
  local part name
  for part in "$dir"/*.orig-*.tar.*; do
    [[ -f "$part" && "$part" != *.asc ]] || continue
    name=${part##*.orig-}
    name=${name%%.tar.*}
    mkdir -p "$src/$name"
    tar -C "$src/$name" --strip-components=1 -xf "$part"
  done
  local debian
  debian=$(ls "$dir"/*.debian.tar.* 2>/dev/null | head -n 1 || true)
  if [[ -n "$debian" ]]; then
    tar -C "$src" -xf "$debian"
    if [[ -f "$src/debian/patches/series" ]]; then
      local patch
      while read -r patch _; do
        [[ -z "$patch" || "$patch" == \#* ]] && continue
        file=$src/debian/patches/$patch
        if [[ -n "$autotools" ]] && grep -E '^\+\+\+ ' "$file" | grep -qE '(configure(\.ac|\.in)?|Makefile\.(am|in)|\.m4|CMakeLists\.txt|meson\.build)([[:space:]]|$)'; then
          echo "skipped (build system): $patch" >>"$src/patches.log"
        elif (cd "$src" && patch -p1 --forward --silent <"$file" >>"$src/patches.log" 2>&1); then
          echo "applied: $patch" >>"$src/patches.log"
        else
          say "$p: Debian patch $patch does not apply"
          exit 1
        fi
      done <"$src/debian/patches/series"
    fi
  fi
  # Our own patches for the browser (web/patches/PACKAGE/), after Debian's.
  for file in "$root/web/patches/$p"/*.patch; do
    [[ -f "$file" ]] || continue
    if (cd "$src" && patch -p1 --forward --silent <"$file" >>"$src/patches.log" 2>&1); then
      echo "applied: $file" >>"$src/patches.log"
    else
      say "$p: patch $file does not apply"
      exit 1
    fi
  done
  echo "$src"
}

# --- the builds -------------------------------------------------------------------------------
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
opt_flags="-O2"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
              -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$opt_flags"
              -DCMAKE_CXX_FLAGS="$opt_flags" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
config_sub=/usr/share/misc/config.sub

cmake_build() {  # cmake_build SOURCE NAME ARGS...
  local src=$1 name=$2
  shift 2
  emcmake cmake -S "$src" -B "$deps/obj/$name" "${cmake_common[@]}" "$@" >"$deps/log/$name.log" 2>&1 &&
    cmake --build "$deps/obj/$name" -j "$jobs" >>"$deps/log/$name.log" 2>&1 &&
    cmake --install "$deps/obj/$name" >>"$deps/log/$name.log" 2>&1
}

autotools_build() {  # autotools_build SOURCE NAME "SUBDIRS" CONFIGURE-ARGS...: only the library's folders
  local src=$1 name=$2 subdirs=$3
  shift 3
  find "$src" -name config.sub -exec cp "$config_sub" {} \;
  (cd "$src" && CFLAGS="$opt_flags ${extra_cflags:-}" emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
      --disable-shared --enable-static "$@" &&
     for d in $subdirs; do emmake make -C "$d" -j "$jobs" && emmake make -C "$d" install || exit 1; done &&
     if grep -q '^install-pkgconfigDATA:' Makefile; then emmake make install-pkgconfigDATA; fi) \
      >"$deps/log/$name.log" 2>&1
}

build_zlib() {
  # zlib's own configure script (Debian's source drops the files its CMake build lists).
  (cd "$1" && CFLAGS="$opt_flags" emconfigure ./configure --static --prefix="$prefix" &&
     emmake make -j "$jobs" libz.a && emmake make install) >"$deps/log/zlib.log" 2>&1
}
build_libpng() {
  cmake_build "$1" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
      -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix"
}
build_freetype() {
  cmake_build "$1" freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
      -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
}
build_pixman() {
  # Its SSE2 and SSSE3 paths, compiled to WebAssembly's 128-bit SIMD (emscripten translates the
  # intrinsics; web/patches/pixman says they are there): without them every composite runs
  # pixman's general C paths, twice to four times as slow.
  SSE2_CFLAGS="-msimd128 -msse2 -I$root/web/simd-include" SSSE3_CFLAGS="-msimd128 -mssse3 -I$root/web/simd-include" \
  autotools_build "$1" pixman pixman --disable-openmp --disable-loongson-mmi --disable-mmx --enable-sse2 \
      --enable-ssse3 --disable-vmx --disable-arm-simd --disable-arm-neon --disable-arm-iwmmxt \
      --disable-mips-dspr2 --disable-gcc-inline-asm --disable-timers --disable-gtk --disable-libpng
}
build_cairo() {
  # The float word order test runs a program, which a cross build cannot: WebAssembly is
  # little-endian. The page has one thread, so cairo goes without its locks.
  extra_cflags=-DCAIRO_NO_MUTEX=1 ax_cv_c_float_words_bigendian=no autotools_build "$1" cairo src \
      --enable-png --enable-ft --disable-fc --disable-xlib --disable-xcb --disable-xlib-xrender \
      --disable-script --disable-ps --disable-pdf --disable-svg --disable-interpreter \
      --disable-trace --disable-gobject --disable-full-testing --disable-valgrind --disable-gtk-doc \
      --disable-symbol-lookup --without-x --enable-pthread=no
}
build_sdl2() {
  local checks=()
  [[ "$(head -n 1 "$root/web/sdl2-checks.cmake")" == "# $(emcc --version | head -n 1)" ]] &&
    checks=(-C "$root/web/sdl2-checks.cmake")
  cmake_build "$1" sdl2 "${checks[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
      -DSDL_THREADS=OFF
}
build_sdl2_mixer() {
  cmake_build "$1" sdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON \
      -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_OGG=OFF -DSDL2MIXER_FLAC=OFF \
      -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF \
      -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}
build_tinyxml2() { cmake_build "$1" tinyxml2 -Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF; }

say "building into $prefix with $jobs jobs (logs: $deps/log)"
start=$(date +%s)
rm -rf "$prefix" "$deps/obj" "$deps/src"
mkdir -p "$prefix" "$deps/log"
declare -A source version
for p in "${packages[@]}"; do
  fetched=$(fetch "$p")
  read -r version[$p] dir <<<"$fetched"
  case $p in pixman | cairo) kind=autotools ;; *) kind="" ;; esac
  source[$p]=$(unpack "$p" "$dir" $kind)
done

build_one() {
  local p=$1 t0=$(date +%s) log
  case $p in
    zlib) build_zlib "${source[$p]}" ;;
    libpng1.6) build_libpng "${source[$p]}" ;;
    freetype) build_freetype "${source[$p]}" ;;
    pixman) build_pixman "${source[$p]}" ;;
    cairo) build_cairo "${source[$p]}" ;;
    libsdl2) build_sdl2 "${source[$p]}" ;;
    libsdl2-mixer) build_sdl2_mixer "${source[$p]}" ;;
    tinyxml2) build_tinyxml2 "${source[$p]}" ;;
  esac || {
    log=$(ls -t "$deps"/log/*.log | head -n 1)
    say "$p failed; the log: $log"
    tail -n 30 "$log" >&2
    return 1
  }
  say "$p ${version[$p]}: $(($(date +%s) - t0)) s"
}
chain() { local p; for p in "$@"; do build_one "$p" || return 1; done; }
# Two chains side by side: their configure steps run one check at a time, so each leaves the
# other cores free. cairo needs the four before it; SDL2_mixer needs SDL2.
chain zlib libpng1.6 freetype pixman cairo &
cairo_chain=$!
chain libsdl2 libsdl2-mixer tinyxml2 &
sdl_chain=$!
failed=0
wait "$cairo_chain" || failed=1
wait "$sdl_chain" || failed=1
((failed == 0)) || exit 1
for p in "${packages[@]}"; do echo "$p ${version[$p]}" >>"$prefix/versions.txt"; done
stamp_text >"$prefix/.stamp"
say "done in $(($(date +%s) - start)) s: $prefix"
echo "$prefix"
