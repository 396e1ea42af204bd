#!/usr/bin/env bash
# Takes a PNG screenshot of each dialog, in its ordinary and its alternate look:
#   dialog_screenshots.sh <dialog_shot.exe> <dialog_shot_alternate.exe> <output folder>
# Each picture is cut to the dialog's window and must not be blank.
set -u
shot=$1 alternate=$2 out=$3
repo=$(cd "$(dirname "$0")/../.." && pwd)
display=${BRISOMEL_DISPLAY:-}
if [ -z "$display" ]; then
  echo "no display (BRISOMEL_DISPLAY): skipped"
  exit 77
fi
export BRISOMEL_WITH_DISPLAY=1
mkdir -p "$out"
failed=0

windows_path() { local p=$1; echo "Z:${p//\//\\}"; }

take() {
  local exe=$1 kind=$2 name=$3
  local ready=$out/$name.ready done=$out/$name.done png=$out/$name.png
  rm -f "$ready" "$done" "$png"
  "$repo/scripts/wine-run.sh" "$exe" "$kind" "$(windows_path "$ready")" "$(windows_path "$done")" &
  local pid=$!
  for _ in $(seq 300); do [ -s "$ready" ] && break; sleep 0.1; done
  if [ -s "$ready" ]; then
    read -r x y w h < "$ready"
    xwd -root -display "$display" | convert xwd:- -crop "${w}x${h}+${x}+${y}" +repage "$png"
  fi
  touch "$done"
  wait "$pid"
  local rc=$?
  rm -f "$ready" "$done"
  if [ "$rc" != 0 ] || [ ! -s "$png" ]; then
    echo "FAILED: $name (exit $rc)"
    failed=1
    return
  fi
  local colours
  colours=$(convert "$png" -format %k info:)
  echo "$name: $(identify -format '%wx%h' "$png"), $colours colours -> $png"
  if [ "$colours" -lt 16 ]; then
    echo "FAILED: $name looks blank"
    failed=1
  fi
}

take "$shot" progress progress
take "$shot" error error
take "$shot" message message
take "$alternate" progress progress-alternate
take "$alternate" error error-alternate
exit $failed
