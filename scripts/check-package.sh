#!/bin/sh
# Builds the Debian package the way a packager does (the package preset: a release build hardened
# with dpkg-buildflags, then `cpack -G DEB`) and checks it as Debian and a player's machine see it:
#   - lintian -I -E --pedantic reports nothing (the notes kept on purpose are overridden, with their
#     reasons, in packaging/corvalis.lintian-overrides);
#   - its control fields and runtime dependencies (library packages, no -dev ones);
#   - the desktop entry passes desktop-file-validate, the AppStream metadata appstreamcli validate;
#   - dpkg installs it into a scratch root, where the program runs from another folder with a fresh
#     home (--version and a headless run), `--host jvm` with every Java virtual machine hidden exits 2
#     with one line (where a mount namespace can be made), and dpkg removes it again, leaving nothing.
#
#   scripts/check-package.sh               package this worktree (into build/package/)
#   scripts/check-package.sh --from-clone  package a fresh clone of the committed tree instead; the
#                                          .deb is copied to build/ here
#
# A few minutes (a release build), so ./test.sh leaves it out; .ci/run runs it after ./test.sh.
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
"$here/scripts/setup.sh"
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-buildflags lintian desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "check-package: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

cd "$src"
echo "check-package: building the package preset in $src/build/package"
cmake --preset package >/dev/null
cmake --build --preset package >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
rm -f build/package/corvalis_*.deb
(cd build/package && cpack -G DEB) >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls build/package/corvalis_*.deb)
version=$(sed -n 's/^project(corvalis VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-1

fail() { echo "check-package: $deb: $*" >&2; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = corvalis ] || fail "the package is not named corvalis"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package's section is not games"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libcairo2 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libtinyxml2; do
    echo "$depends" | grep -q "$lib" || fail "Depends does not name $lib"
done
! echo "$depends" | grep -q -- '-dev' || fail "Depends names a -dev package"
if [ -e build/package/java/corvalis-host.jar ]; then
    dpkg-deb -f "$deb" Suggests | grep -q 'java17-runtime-headless' || fail "the host jar is shipped but no Java runtime is suggested"
fi

# Every tag lintian shows fails the check: errors, warnings, and also the informational and pedantic
# notes, which are either fixed or overridden with a reason.
lintian -I -E --pedantic "$deb" >"$work/lintian.txt" 2>&1 || true
grep -v -e '^running with root privileges' -e '^N:' "$work/lintian.txt" >"$work/tags.txt" || true
if [ -s "$work/tags.txt" ]; then
    cat "$work/tags.txt" >&2
    fail "lintian -I -E --pedantic reports the tags above"
fi
echo "check-package: lintian -I -E --pedantic: clean"

# Installed by dpkg into a scratch root of its own (no maintainer scripts to run; the libraries
# come from this machine).
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg="dpkg --root=$root --log=/dev/null --force-not-root --force-depends"
$dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg cannot install it"; }
desktop-file-validate "$root/usr/share/applications/corvalis.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.txt" 2>&1 ||
    { cat "$work/appstream.txt" >&2; fail "the AppStream metadata is not valid"; }
grep -q '^Keywords=.' "$root/usr/share/applications/corvalis.desktop" || fail "the desktop entry has no Keywords"
grep -qx 'Exec=/usr/games/corvalis' "$root/usr/share/applications/corvalis.desktop" || fail "the desktop entry does not start /usr/games/corvalis"
cat > "$work/check.cmake" <<CHECK
include($src/tests/program/installed_tree.cmake)
check_installed_tree($root/usr $src/build/package/assets)
run_installed_program($root/usr/games/corvalis $work/run "${version%-*}")
CHECK
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy cmake -P "$work/check.cmake"

# Without any Java virtual machine (the machine's hidden in a mount namespace of its own, where
# one can be made), --host jvm exits 2 with one line naming where it looked.
if [ -e "$root/usr/share/corvalis/corvalis-host.jar" ] && unshare -m true 2>/dev/null; then
    empty=$work/no-jvm
    mkdir -p "$empty"
    status=0
    env -u JAVA_HOME HOME="$work/run/home" SDL_VIDEODRIVER=dummy unshare -m sh -c \
        'mount --bind "$1" /usr/lib/jvm && exec "$2" --host jvm --headless --until 1' sh "$empty" \
        "$root/usr/games/corvalis" >"$work/no-jvm.txt" 2>&1 || status=$?
    [ "$status" = 2 ] && [ "$(wc -l <"$work/no-jvm.txt")" = 1 ] && grep -q 'default-java' "$work/no-jvm.txt" ||
        { cat "$work/no-jvm.txt" >&2; fail "--host jvm without a Java virtual machine: status $status, not 2 and one line"; }
    echo "check-package: without a JVM: $(cat "$work/no-jvm.txt")"
fi

$dpkg --purge corvalis >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg cannot remove it"; }
left=$(cd "$root" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "removing it leaves files behind: $left"

if [ "$src" != "$here" ]; then
    mkdir -p "$here/build"
    cp "$deb" "$here/build/"
    deb=$here/build/$(basename "$deb")
fi
echo "check-package: $deb is good ($(du -h "$deb" | cut -f1))"
