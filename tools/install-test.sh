#!/bin/sh
# Packaging as a distribution does it, end to end (a ctest of the release build; also by hand):
#   tools/install-test.sh SOURCE_DIR
#  1. Two copies of the source tree at different paths, each configured with Debian's games
#     layout (-DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games) and built as a
#     packager builds (plain Release, no tests or benchmarks): the two programs are the same
#     bytes, and neither names a source or build folder.
#  2. One installed with DESTDIR into a staging folder: every file in its place, the menu entry
#     and the AppStream file accepted by the distributions' validators; then uninstalled with
#     the same DESTDIR, which leaves the staging folder without a file.
#  3. The other installed into a temporary prefix, the installed tree moved elsewhere, the source
#     and build folders hidden, and run from another folder: it finds its data and plays, headless
#     and (where Xvfb is) in a window; with its data gone it says what is missing.
# Everything happens in one temporary folder, removed at the end. TAVERNOLA_JOBS sets -j (4).
set -eu
src=$(cd "${1:?usage: install-test.sh SOURCE_DIR}" && pwd)
jobs=${TAVERNOLA_JOBS:-4}
# Outside the source tree, which step 3 hides (a test run's own temp folder may be inside it).
base=${TMPDIR:-/tmp}
case "$(cd "$base" && pwd)/" in "$src"/*) base=/tmp ;; esac
tmp=$(mktemp -d "$base/tavernola-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM
fail() { echo "install-test: $*" >&2; exit 1; }

# The source tree as it stands (tracked and new files, nothing ignored such as build/).
copy_source() {
  mkdir -p "$1"
  if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard | tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$1"
  else
    (cd "$src" && tar --exclude=./build -cf - .) | tar -xf - -C "$1"
  fi
}

launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  # Paths below the temporary folder hash alike from run to run.
  export CCACHE_BASEDIR="$tmp"
fi
build() {  # build SOURCE BUILD
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games \
    -DTAVERNOLA_TESTS=OFF -DTAVERNOLA_BENCH=OFF $launcher >"$2.configure.log" 2>&1 \
    || { cat "$2.configure.log" >&2; fail "configuring $1 failed"; }
  cmake --build "$2" -j"$jobs" >"$2.build.log" 2>&1 || { tail -40 "$2.build.log" >&2; fail "building $1 failed"; }
}

echo "== two builds of the same source in different folders"
copy_source "$tmp/a/src"
copy_source "$tmp/b/deeper/folder/tavernola-src"
build "$tmp/a/src" "$tmp/a/build"
build "$tmp/b/deeper/folder/tavernola-src" "$tmp/b/out"
cmp "$tmp/a/build/tavernola" "$tmp/b/out/tavernola" || fail "the two builds' programs differ"
for bin in "$tmp/a/build/tavernola" "$tmp/b/out/tavernola"; do
  for path in "$tmp" "$src"; do
    if grep -a -q -F "$path" "$bin"; then fail "$bin names the folder $path"; fi
  done
done
window=no
grep -q "window ON" "$tmp/a/build.configure.log" && window=yes
echo "same bytes: $(sha256sum "$tmp/a/build/tavernola" | cut -c1-16) (window: $window)"

echo "== DESTDIR install and uninstall"
stage="$tmp/stage"
DESTDIR="$stage" cmake --install "$tmp/b/out" >/dev/null
id=org.tavernola.Tavernola
need="usr/games/tavernola usr/share/games/tavernola/content/settings.json
  usr/share/games/tavernola/fonts/Comfortaa-Bold.ttf usr/share/games/tavernola/fonts/Comfortaa.copyright
  usr/share/games/tavernola/icon.png usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/man/man6/tavernola.6 usr/share/doc/tavernola/LICENSE usr/share/doc/tavernola/CHANGELOG.md"
for s in 16 22 24 32 48 64 128 256 512; do need="$need usr/share/icons/hicolor/${s}x$s/apps/$id.png"; done
[ "$window" = yes ] && need="$need usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml"
for f in $need; do [ -s "$stage/$f" ] || fail "the install has no $f"; done
[ -e "$stage/usr/share/games/applications" ] && fail "the menu entry went under the data folder"
if [ "$window" = yes ]; then
  if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$stage/usr/share/applications/$id.desktop"; fi
  if command -v appstreamcli >/dev/null; then appstreamcli validate --no-net "$stage/usr/share/metainfo/$id.metainfo.xml" >/dev/null \
    || { appstreamcli validate --no-net "$stage/usr/share/metainfo/$id.metainfo.xml"; fail "appstreamcli refuses the installed metainfo"; }; fi
else
  [ -e "$stage/usr/share/applications" ] && fail "a build without a window installed a menu entry"
fi
echo "installed $(find "$stage" -type f | wc -l) files"
DESTDIR="$stage" cmake --build "$tmp/b/out" --target uninstall >/dev/null
left=$(find "$stage" -type f)
[ -z "$left" ] || fail "uninstall left: $left"
[ -e "$stage/usr/share/games/tavernola" ] && fail "uninstall left the data folder"
echo "uninstalled: no file left"

echo "== installed with the games layout, moved, run from elsewhere without the source tree"
cp "$src/tools/with-xvfb.sh" "$tmp/with-xvfb.sh"
cmake --install "$tmp/a/build" --prefix "$tmp/prefix" >/dev/null
mv "$tmp/prefix" "$tmp/moved"
mv "$tmp/a/src" "$tmp/a/src.hidden"
mv "$tmp/a/build" "$tmp/a/build.hidden"
mkdir -p "$tmp/elsewhere" "$tmp/xdg"
cd "$tmp/elsewhere"
export XDG_DATA_HOME="$tmp/xdg" TMPDIR="$tmp"  # both outside the hidden tree
game="$tmp/moved/games/tavernola"
# Where this machine allows it, the original source tree is hidden too (an empty folder mounted
# over it in a namespace of our own).
hide=no
unshare -rm true 2>/dev/null && hide=yes
run() {
  if [ "$hide" = yes ]; then unshare -rm sh -c 'mount -t tmpfs none "$0" && exec "$@"' "$src" "$@"; else "$@"; fi
}
version=$(sed -n 's/^## \([0-9.]*\) (.*/\1/p' "$tmp/b/deeper/folder/tavernola-src/CHANGELOG.md" | head -1)
[ "$(run "$game" --version)" = "tavernola $version" ] || fail "--version is not the changelog's $version"
run "$game" --headless --frames 200 --log log.txt --dump dump.json || fail "the installed game did not play headless"
[ -s log.txt ] && grep -q '"screen"' dump.json || fail "the installed game's headless run left no log or dump"
if [ "$window" = yes ] && command -v Xvfb >/dev/null; then
  run "$tmp/with-xvfb.sh" "$game" --frames 30 --prefs "$tmp/prefs.txt" --log wlog.txt --screenshot shot.png \
    || fail "the installed game did not play in a window"
  [ -s shot.png ] || fail "the installed game's window left no screenshot"
  if grep -i -E "cannot|missing|no font|not found" wlog.txt; then fail "the installed game's window missed some of its data"; fi
fi
mv "$tmp/moved/share" "$tmp/share.gone"
if out=$(run "$game" --headless --frames 5 2>&1); then fail "the game ran without its data"; fi
echo "$out" | grep -q "share/games/tavernola/content is missing" || fail "without its data the game said: $out"
echo "== the installed game runs from anywhere"
