#!/usr/bin/env bash
# Runs a Windows program under Wine with the build's own prefix.
#   wine-run.sh --init [warmup.exe]   create the prefix (once) and set it up for
#                           tests; start its Wine server detached from every test
#   wine-run.sh --stop      stop the prefix's Wine server
#   wine-run.sh prog args   run a program
# The prefixes live in $BRISOMEL_BUILD (default: ./build of the repository).
# Programs with a display (BRISOMEL_WITH_DISPLAY=1) get a prefix of their own:
# a program without a display that starts a prefix's desktop leaves every
# other program of that prefix without windows while it runs.
# BRISOMEL_PREFIX=NAME selects the prefix wineprefix-NAME instead, for tests
# that change what the whole prefix sees (drives, mount manager).
set -u
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BRISOMEL_BUILD:-$repo/build}
if [ -n "${BRISOMEL_PREFIX:-}" ]; then
  export WINEPREFIX="$build/wineprefix-$BRISOMEL_PREFIX"
elif [ "${BRISOMEL_WITH_DISPLAY:-0}" = 1 ]; then
  export WINEPREFIX="$build/wineprefix-gui"
else
  export WINEPREFIX="$build/wineprefix"
fi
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
    # Wine's own Tahoma and Marlett (fonts-wine), so that dialog units and
    # caption buttons come out as on Windows.
    fonts="$WINEPREFIX/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    for f in tahoma.ttf tahomabd.ttf marlett.ttf; do
      [ -f "/usr/share/wine/fonts/$f" ] && cp -n "/usr/share/wine/fonts/$f" "$fonts/$f"
    done
    wineserver -w
    touch "$WINEPREFIX/.brisomel-ready"
  fi
  # The server and Wine's own processes would otherwise inherit the output of
  # the first test program and ctest would wait for them with that test.
  wineserver -p </dev/null >/dev/null 2>&1 || true
  if [ -n "${2:-}" ]; then
    wine "$2" </dev/null >/dev/null 2>&1 || true
  fi
  exit 0
fi
if [ "${1:-}" = --stop ]; then
  wineserver -k 2>/dev/null || true
  exit 0
fi
# A test program (BRISOMEL_EXPECT_DONE=1) leaves a file behind once all its
# tests ran: a Wine program whose server went away ends with exit code 0
# wherever it was, and must not count as passed (nor as skipped: 77).
if [ "${BRISOMEL_EXPECT_DONE:-0}" = 1 ]; then
  done_file=$(mktemp "$HOME/done.XXXXXX") && rm -f "$done_file"
  export BRISOMEL_DONE_FILE="Z:${done_file//\//\\}"
  wine "$@" &
  child=$!
  trap 'kill "$child" 2>/dev/null' TERM INT
  wait "$child"
  rc=$?
  if { [ "$rc" = 0 ] || [ "$rc" = 77 ]; } && [ ! -e "$done_file" ]; then
    echo "wine-run.sh: $1 ended before all its tests ran (its Wine server went away?)" >&2
    rc=1
  fi
  rm -f "$done_file"
  exit "$rc"
fi
exec wine "$@"
