#!/usr/bin/env bash
# Builds everything and runs every test: native unit tests, fuzzers (briefly),
# Windows tests under Wine and the end-to-end scenarios of Setup.exe.
set -euo pipefail
cd "$(dirname "$0")"
[ "$(id -u)" = 0 ] && scripts/deps.sh
jobs=$(nproc)

echo "== native build and unit tests"
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native -j "$jobs"

if [ -d fuzz ] && [ -f fuzz/CMakeLists.txt ]; then
  # Also the build of the code paths without x86 vector instructions (KELP_PORTABLE): no program
  # ships them, yet they stay tested.
  echo "== ASan/UBSan build: unit tests and fuzzers"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  ctest --preset fuzz -j "$jobs"
fi

echo "== Windows build, tests under Wine"
cmake --preset win >/dev/null
cmake --build --preset win
# Each scenario has a prefix and a display of its own and spends most of its
# time waiting for Wine and windows, so a few run side by side (the preset's 3).
ctest --preset win
echo "== all tests passed"
