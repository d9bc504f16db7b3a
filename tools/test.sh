#!/bin/sh
# Sets up, builds and runs every test: the optimised build (benchmarks compiled, not run; the
# WebAssembly runner compared with the native one), the address + undefined-behaviour sanitizer
# build, a short run of each fuzz harness (clang), and the browser tests of the web build in
# headless Chromium.
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh --web
jobs="$(nproc)"
for preset in release asan fuzz; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done
echo "== browser"
export NODE_PATH=/usr/share/nodejs
cmake --preset web-test >/dev/null
cmake --build --preset web-test --target web_page -j"$jobs"
(cd web && npm ci --no-audit --no-fund --loglevel=error && npm test)
echo "== all tests passed"
