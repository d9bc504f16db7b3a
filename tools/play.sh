#!/bin/sh
# Sets up, builds and starts the game. Extra arguments go to the game (see --help).
#   ./tools/play.sh --web [PORT]   builds the browser version and serves it on
#                                  http://127.0.0.1:PORT/ (8080 by default) until Ctrl-C
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--web" ]; then
  ./tools/setup.sh --web
  # The pictures, sounds and font come from the native build's data folder.
  cmake --preset release >/dev/null
  cmake --build --preset release --target assets -j"$(nproc)"
  export NODE_PATH=/usr/share/nodejs
  cmake --preset web >/dev/null
  cmake --build --preset web --target tavernola -j"$(nproc)"
  exec node web/serve.js build/web "${2:-8080}"
fi
./tools/setup.sh --window
cmake --preset release >/dev/null
cmake --build --preset release --target tavernola -j"$(nproc)"
exec ./build/release/tavernola "$@"
