#!/bin/sh
# Installs the Debian packages the game builds with (needs root or sudo). Safe to run again.
#   ./tools/setup.sh            what the headless build and its tests need
#   ./tools/setup.sh --window   that, and what the window build and its tests need (GLFW, GLES,
#                               EGL, OpenAL, Xvfb for the window tests; its art, sound and font
#                               built from assets/ with -DTAVERNOLA_ASSETS=ON)
#   ./tools/setup.sh --web      that, and what the browser build and its tests need (Emscripten,
#                               which brings node, Chromium, npm, pngquant for the page's pictures)
#   --play                      with the others: only what building and playing needs, none of
#                               the test tools (./tools/play.sh uses it)
# Extra packages may be named as arguments (CI adds clang).
set -eu
BUILD_PACKAGES="cmake make g++ nlohmann-json3-dev"
# The tests, benchmarks, fuzzing, and the packaging checks (menu entry, AppStream, manual page).
TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev desktop-file-utils appstream groff-base"
WINDOW_PACKAGES="pkg-config librsvg2-bin fonts-comfortaa vorbis-tools fonttools libstb-dev libglfw3-dev libgles-dev libegl-dev libopenal-dev libgl1-mesa-dri"
WINDOW_TEST_PACKAGES="xvfb xauth"
WEB_PACKAGES="emscripten"
WEB_TEST_PACKAGES="chromium pngquant"
play=""
window=""
web=""
extra=""
for arg in "$@"; do
  case "$arg" in
    --play) play=1 ;;
    --window) window=1 ;;
    --web) window=1; web=1 ;;
    -*) echo "setup: unknown option $arg (--window, --web, --play)" >&2; exit 2 ;;
    *) extra="$extra $arg" ;;
  esac
done
PACKAGES="$BUILD_PACKAGES$extra"
[ -z "$play" ] && PACKAGES="$PACKAGES $TEST_PACKAGES"
if [ -n "$window" ]; then
  PACKAGES="$PACKAGES $WINDOW_PACKAGES"
  [ -z "$play" ] && PACKAGES="$PACKAGES $WINDOW_TEST_PACKAGES"
fi
if [ -n "$web" ]; then
  PACKAGES="$PACKAGES $WEB_PACKAGES"
  [ -z "$play" ] && PACKAGES="$PACKAGES $WEB_TEST_PACKAGES"
fi
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# A node from elsewhere may bring its own npm; Debian's would conflict with it.
if [ -n "$web" ] && [ -z "$play" ] && ! command -v npm >/dev/null 2>&1; then missing="$missing npm"; fi
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "setup: installing$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
