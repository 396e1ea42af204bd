#!/usr/bin/env bash
# The test command: builds, starts a private Xvfb display for the window tests,
# runs every test through ctest under Wine, and stops the display again.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISOMEL_BUILD:-$repo/build}
export BRISOMEL_BUILD="$build"
"$repo/scripts/build.sh"

# A free display number: no lock file and no socket.
n=90
while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export BRISOMEL_DISPLAY=:$n
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  for prefix in "$build"/wineprefix*/; do
    [ -d "$prefix" ] && WINEPREFIX="${prefix%/}" wineserver -k 2>/dev/null || true
  done
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done

cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 900 "$@"
