#!/usr/bin/env bash
# Configures and builds everything into build/ (DLL, host, tests, benchmarks).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISOMEL_BUILD:-$repo/build}
cmake -S "$repo" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/i686-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
