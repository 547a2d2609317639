#!/bin/sh
# Builds the Debian packages the way Debian does (debian/: `dpkg-buildpackage -us -uc -b` in a
# clean tree) and checks them as Debian and a player's machine see them:
#   - two builds of the same source, in two folders, give the same packages, byte for byte;
#   - lintian -I -E --pedantic reports nothing on corvalis and corvalis-data (the notes kept on
#     purpose are overridden, with their reasons, in debian/*.lintian-overrides);
#   - their control fields: names, version, section, the data package architecture-independent,
#     the runtime dependencies (library packages, no -dev ones, the font's package), xz data;
#   - the desktop entry passes desktop-file-validate, the AppStream metadata appstreamcli validate;
#   - apt installs both on this machine (as root, when no corvalis is installed already; otherwise
#     dpkg installs them into a scratch root), the program runs from another folder with a fresh
#     home (--version and a headless run), `--host jvm` with every Java virtual machine hidden exits
#     2 with one line (where a mount namespace can be made), and purging them leaves nothing.
#
#   scripts/check-package.sh   package the committed tree with this worktree's changes to tracked
#                              files; the packages are copied to build/packages/
#
# The source is the tree as `git stash create` sees it (HEAD when nothing is changed): new files
# count once they are added. CORVALIS_PACKAGE_JOBS sets the build's parallel jobs (default: the
# machine's processors). On two cores each build takes about 80 s and the whole check under 3 minutes;
# .ci/run runs it after ./test.sh.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/corvalis-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

case "${1:-}" in
    ""|--from-clone) ;;  # --from-clone: what every run does now
    *) echo "usage: scripts/check-package.sh" >&2; exit 2 ;;
esac
"$here/scripts/setup.sh"
for tool in dpkg-buildpackage dh dpkg-deb lintian desktop-file-validate appstreamcli git; do
    command -v "$tool" >/dev/null || { echo "check-package: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
fail() { echo "check-package: $*" >&2; exit 1; }

cd "$here"
rev=$(git stash create 2>/dev/null || true)
rev=${rev:-HEAD}
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
upstream=$(sed -n 's/^project(corvalis VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "${version%-*}" = "$upstream" ] || fail "debian/changelog's version $version is not the project's $upstream"
jobs=${CORVALIS_PACKAGE_JOBS:-$(nproc)}

# The same source, twice, in two folders of different names.
for build in one two-elsewhere; do
    src=$work/$build/corvalis-$upstream
    mkdir -p "$src"
    git archive "$rev" | tar -x -C "$src"
    start=$(date +%s)
    (cd "$src" && dpkg-buildpackage -us -uc -b -j"$jobs") >"$work/$build.log" 2>&1 ||
        { tail -n 60 "$work/$build.log" >&2; fail "dpkg-buildpackage failed in $src (the log's end above)"; }
    echo "check-package: built $build in $(($(date +%s) - start)) s with $jobs jobs"
done
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
bin=corvalis_${version}_$arch.deb
data=corvalis-data_${version}_all.deb
for deb in "$bin" "$data" "corvalis-dbgsym_${version}_$arch.deb"; do
    [ -f "$work/one/$deb" ] || fail "the build made no $deb"
    if ! cmp -s "$work/one/$deb" "$work/two-elsewhere/$deb"; then
        for build in one two-elsewhere; do
            dpkg-deb -R "$work/$build/$deb" "$work/$build/unpacked"
            (cd "$work/$build/unpacked" && find . -type f | LC_ALL=C sort | xargs -d '\n' md5sum) >"$work/$build/sums"
        done
        diff "$work/one/sums" "$work/two-elsewhere/sums" >&2 || true
        fail "$deb differs between two builds of the same source (the files above)"
    fi
done
echo "check-package: two builds gave the same packages"
mkdir -p "$here/build/packages"
cp "$work/one/$bin" "$work/one/$data" "$here/build/packages/"
bin=$work/one/$bin
data=$work/one/$data
tree=$(echo "$work"/one/corvalis-"$upstream"/obj-*)

field() { dpkg-deb -f "$1" "$2"; }
for deb in "$bin" "$data"; do
    [ "$(field "$deb" Version)" = "$version" ] || fail "$deb: the version is not $version"
    [ "$(field "$deb" Section)" = games ] || fail "$deb: the section is not games"
    [ -z "$(field "$deb" Suggests)" ] || fail "$deb suggests $(field "$deb" Suggests)"
    ar t "$deb" | grep -qx data.tar.xz || fail "$deb: its data is not compressed with xz ($(ar t "$deb" | tr '\n' ' '))"
    dpkg-deb --fsys-tarfile "$deb" | tar -x -O --wildcards './usr/share/doc/*/copyright' >"$work/copyright"
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$work/copyright" &&
        grep -q '^License: Expat' "$work/copyright" || fail "$deb: the copyright file is not DEP-5 with the Expat licence"
done
[ "$(field "$data" Architecture)" = all ] && [ "$(field "$data" Multi-Arch)" = foreign ] ||
    fail "corvalis-data is not Architecture: all, Multi-Arch: foreign"
depends=$(field "$bin" Depends)
echo "Depends: $depends"
for want in "corvalis-data (= $version)" libc6 libcairo2 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libtinyxml2; do
    echo "$depends" | grep -qF "$want" || fail "corvalis does not depend on $want"
done
! echo "$depends" | grep -q -- '-dev' || fail "corvalis depends on a -dev package"
field "$data" Depends | grep -q fonts-dejavu-core || fail "corvalis-data does not depend on fonts-dejavu-core"
dpkg-deb -c "$data" | grep -q ' \./usr/share/corvalis/assets/BD_Cartoon_Shout_0\.ttf -> .*/fonts/truetype/dejavu/DejaVuSans-Bold\.ttf$' ||
    fail "corvalis-data's font is not a link to fonts-dejavu-core's DejaVuSans-Bold.ttf"
! dpkg-deb -c "$data" | grep -q '^-.*\.ttf$' || fail "corvalis-data carries a font file of its own"

# Every tag lintian shows fails the check: errors, warnings, and also the informational and pedantic
# notes, which are either fixed or overridden with a reason.
lintian -I -E --pedantic "$bin" "$data" >"$work/lintian.txt" 2>&1 || true
grep -v -e '^running with root privileges' -e '^N:' "$work/lintian.txt" >"$work/tags.txt" || true
if [ -s "$work/tags.txt" ]; then
    cat "$work/tags.txt" >&2
    fail "lintian -I -E --pedantic reports the tags above"
fi
echo "check-package: lintian -I -E --pedantic: clean on both packages"

# Installed: by apt on this machine when it may be (root, no corvalis there already), else by dpkg
# into a scratch root of its own (no maintainer scripts to run; the libraries come from this machine).
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null &&
   ! dpkg-query -W -f='${Status}\n' corvalis corvalis-data 2>/dev/null | grep -q -e 'ok installed$' -e 'config-files$' -e 'half-'; then
    root=
    apt="apt-get -o DPkg::Lock::Timeout=600 -y -q"
    DEBIAN_FRONTEND=noninteractive $apt install "$bin" "$data" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; fail "apt cannot install the packages"; }
    echo "check-package: apt installed corvalis and corvalis-data on this machine"
    remove() { DEBIAN_FRONTEND=noninteractive $apt purge corvalis corvalis-data >"$work/apt.log" 2>&1; }
else
    root=$work/root
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
    dpkg="dpkg --root=$root --log=/dev/null --force-not-root --force-depends"
    $dpkg -i "$data" "$bin" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg cannot install the packages"; }
    echo "check-package: dpkg installed corvalis and corvalis-data into $root"
    remove() { $dpkg --purge corvalis corvalis-data >"$work/apt.log" 2>&1; }
fi
dpkg-deb -c "$bin" >"$work/files"
dpkg-deb -c "$data" >>"$work/files"
# The files and links they install (names may hold spaces; a link's line ends " -> TARGET").
sed -n 's/^[-l][^ ]* *[^ ]* *[0-9]* [0-9-]* [0-9:]* \.\(\/.*\)$/\1/p' "$work/files" | sed 's/ -> .*//' >"$work/installed"
desktop-file-validate "$root/usr/share/applications/corvalis.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.txt" 2>&1 ||
    { cat "$work/appstream.txt" >&2; fail "the AppStream metadata is not valid"; }
grep -q '^Keywords=.' "$root/usr/share/applications/corvalis.desktop" || fail "the desktop entry has no Keywords"
grep -qx 'Exec=/usr/games/corvalis' "$root/usr/share/applications/corvalis.desktop" || fail "the desktop entry does not start /usr/games/corvalis"
cat > "$work/check.cmake" <<CHECK
include($here/tests/program/installed_tree.cmake)
check_installed_tree($root/usr $tree/assets)
run_installed_program($root/usr/games/corvalis $work/run "$upstream")
CHECK
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy cmake -P "$work/check.cmake" || { remove || true; fail "the installed game does not work"; }

# Without any Java virtual machine (the machine's hidden in a mount namespace of its own, where
# one can be made), --host jvm exits 2 with one line naming where it looked.
if [ -e "$root/usr/share/corvalis/corvalis-host.jar" ] && [ -d /usr/lib/jvm ] && unshare -m true 2>/dev/null; then
    empty=$work/no-jvm
    mkdir -p "$empty"
    status=0
    env -u JAVA_HOME HOME="$work/run/home" SDL_VIDEODRIVER=dummy unshare -m sh -c \
        'mount --bind "$1" /usr/lib/jvm && exec "$2" --host jvm --headless --until 1' sh "$empty" \
        "$root/usr/games/corvalis" >"$work/no-jvm.txt" 2>&1 || status=$?
    [ "$status" = 2 ] && [ "$(wc -l <"$work/no-jvm.txt")" = 1 ] && grep -q '^corvalis: .*default-java' "$work/no-jvm.txt" ||
        { cat "$work/no-jvm.txt" >&2; remove || true; fail "--host jvm without a Java virtual machine: status $status, not 2 and one line"; }
    echo "check-package: without a JVM: $(cat "$work/no-jvm.txt")"
fi

remove || { cat "$work/apt.log" >&2; fail "the packages cannot be purged"; }
[ "$(wc -l <"$work/installed")" -gt 100 ] || fail "could not list the packages' files"
while IFS= read -r f; do
    if [ -e "$root$f" ] || [ -L "$root$f" ]; then fail "purging the packages leaves $root$f behind"; fi
done <"$work/installed"
for d in /usr/share/corvalis /usr/share/doc/corvalis /usr/share/doc/corvalis-data; do
    [ ! -e "$root$d" ] || fail "purging the packages leaves $root$d behind"
done
if [ -n "$root" ]; then
    left=$(cd "$root" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
    [ -z "$left" ] || fail "purging the packages leaves files behind: $left"
elif dpkg-query -W -f='${Status}\n' corvalis corvalis-data 2>/dev/null | grep -q -e 'ok installed$' -e 'config-files$' -e 'half-'; then
    fail "dpkg still knows corvalis after the purge: $(dpkg-query -W -f='${Package} ${Status}\n' corvalis corvalis-data)"
fi
echo "check-package: purged, nothing left"
echo "check-package: build/packages/$(basename "$bin") and $(basename "$data") are good ($(du -h "$bin" | cut -f1), $(du -h "$data" | cut -f1))"
