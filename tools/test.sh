#!/bin/sh
# Sets up, builds and runs every test: the optimised build (benchmarks compiled, not run) and the
# address + undefined-behaviour sanitizer build.
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh --window
jobs="$(nproc)"
for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done
echo "== all tests passed"
