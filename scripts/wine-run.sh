#!/usr/bin/env bash
# Runs a Windows program under Wine with the build's own prefix.
#   wine-run.sh --init      create the prefix (once) and set it up for tests
#   wine-run.sh prog args   run a program
# The prefix lives in $BRISOMEL_BUILD (default: ./build of the repository).
set -u
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISOMEL_BUILD:-$repo/build}
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export WINEARCH=win32
export HOME="$build/home"
mkdir -p "$HOME"
# Windows tests get the display only when they ask for it.
if [ "${BRISOMEL_WITH_DISPLAY:-0}" = 1 ]; then
  export DISPLAY="${BRISOMEL_DISPLAY:-${DISPLAY:-}}"
else
  unset DISPLAY
fi
if [ "${1:-}" = --init ]; then
  if [ ! -f "$WINEPREFIX/.brisomel-ready" ]; then
    wineboot --init >/dev/null 2>&1
    # Wine draws captions itself without a window manager; closing is faster.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.brisomel-ready"
  fi
  exit 0
fi
exec wine "$@"
