#!/bin/sh
# Sets up, builds and starts the game. Extra arguments go to the game (see --help).
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh --window
cmake --preset release >/dev/null
cmake --build --preset release --target tavernola -j"$(nproc)"
exec ./build/release/tavernola "$@"
