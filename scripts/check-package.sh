#!/bin/sh
# Builds the Debian package the way a packager does (release preset, then `cpack -G DEB`) and checks
# it as a player's machine sees it: its control fields and runtime dependencies (library packages,
# no -dev ones), then its files unpacked into a scratch root with `dpkg -x` (the program, the asset
# pack, the desktop entry, which must pass desktop-file-validate, and the hicolor icons), and the
# unpacked program run from another folder with a fresh home: --version and a headless run.
#
#   scripts/check-package.sh               package this worktree (into build/release/)
#   scripts/check-package.sh --from-clone  package a fresh clone of the committed tree instead; the
#                                          .deb is copied to build/ here
#
# Slow (a release build), so it is not part of ./test.sh.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/corvalis-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

src=$here
if [ "${1:-}" = "--from-clone" ]; then
    git clone --quiet "$here" "$work/src"
    src=$work/src
elif [ $# -gt 0 ]; then
    echo "usage: scripts/check-package.sh [--from-clone]" >&2
    exit 2
fi
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "check-package: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

cd "$src"
cmake --preset release >/dev/null
cmake --build --preset release -- -j6 >/dev/null
rm -f build/release/corvalis_*.deb
(cd build/release && cpack -G DEB >/dev/null)
deb=$(ls build/release/corvalis_*.deb)
version=$(sed -n 's/^project(corvalis VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

fail() { echo "check-package: $deb: $*" >&2; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = corvalis ] || fail "the package is not named corvalis"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libcairo2 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libtinyxml2; do
    echo "$depends" | grep -q "$lib" || fail "Depends does not name $lib"
done
! echo "$depends" | grep -q -- '-dev' || fail "Depends names a -dev package"

dpkg -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/corvalis.desktop" || fail "the desktop entry is not valid"
cat > "$work/check.cmake" <<CHECK
include($src/tests/program/installed_tree.cmake)
check_installed_tree($work/root/usr $src/build/release/assets)
run_installed_program($work/root/usr/bin/corvalis $work/run "$version")
CHECK
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy cmake -P "$work/check.cmake"

if [ "$src" != "$here" ]; then
    mkdir -p "$here/build"
    cp "$deb" "$here/build/"
    deb=$here/build/$(basename "$deb")
fi
echo "check-package: $deb is good ($(du -h "$deb" | cut -f1))"
