#!/bin/sh
# Sets up, builds and runs every test: the optimised build (benchmarks compiled, not run), the
# address + undefined-behaviour sanitizer build, and a short run of each fuzz harness (clang).
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh --window
jobs="$(nproc)"
for preset in release asan fuzz; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done
echo "== all tests passed"
