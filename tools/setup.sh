#!/bin/sh
# Installs the Debian packages the game builds with (needs root or sudo). Safe to run again.
#   ./tools/setup.sh            what the headless build and its tests need
#   ./tools/setup.sh --window   that, and what the window build and its tests need (GLFW, GLES,
#                               EGL, OpenAL, Xvfb for the window tests; its art, sound and font
#                               built from assets/ with -DTAVERNOLA_ASSETS=ON)
#   ./tools/setup.sh --web      that, and what the browser build and its tests need (Emscripten,
#                               which brings node, Chromium, npm, pngquant for the page's pictures)
# Extra packages may be named as arguments (CI adds clang).
set -eu
PACKAGES="cmake make g++ nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev"
WINDOW_PACKAGES="pkg-config librsvg2-bin fonts-comfortaa vorbis-tools fonttools libstb-dev libglfw3-dev libgles-dev libegl-dev libopenal-dev libgl1-mesa-dri xvfb xauth"
WEB_PACKAGES="$WINDOW_PACKAGES emscripten chromium pngquant"
web=""
for arg in "$@"; do
  case "$arg" in
    --window) PACKAGES="$PACKAGES $WINDOW_PACKAGES" ;;
    --web) PACKAGES="$PACKAGES $WEB_PACKAGES"; web=1 ;;
    -*) echo "setup: unknown option $arg (--window, --web)" >&2; exit 2 ;;
    *) PACKAGES="$PACKAGES $arg" ;;
  esac
done
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# A node from elsewhere may bring its own npm; Debian's would conflict with it.
if [ -n "$web" ] && ! command -v npm >/dev/null 2>&1; then missing="$missing npm"; fi
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "setup: installing$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
