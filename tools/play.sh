#!/bin/sh
# Sets up, builds and starts the game in a window. Extra arguments go to the game (see --help);
# with --headless it runs without a window and prints its debug log.
#   ./tools/play.sh --web [PORT]   builds the browser version and serves it on
#                                  http://127.0.0.1:PORT/ (8080 by default) until Ctrl-C
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--web" ]; then
  ./tools/setup.sh --play --web
  # The pictures, sounds and font come from the native build's data folder.
  cmake --preset release >/dev/null
  cmake --build --preset release --target assets icon -j"$(nproc)"
  export NODE_PATH=/usr/share/nodejs
  cmake --preset web >/dev/null
  cmake --build --preset web --target web_page -j"$(nproc)"
  exec node web/serve.js build/web "${2:-8080}"
fi
./tools/setup.sh --play --window
cmake --preset release >/dev/null
cmake --build --preset release --target tavernola assets icon -j"$(nproc)"
headless=no
for arg in "$@"; do [ "$arg" = "--headless" ] && headless=yes; done
if [ "$headless" = no ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
play: no display to open the game's window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
  - On a desktop: run ./tools/play.sh from a terminal inside the graphical session.
  - Over ssh: connect with `ssh -X` (or -Y) and run it again.
  - Without any screen: `xvfb-run -a ./tools/play.sh --frames 600 --screenshot shot.png` plays
    600 frames on a virtual display and saves the last one; `./tools/play.sh --headless` runs
    the game without a window and prints its log.
MSG
  exit 2
fi
exec ./build/release/tavernola "$@"
