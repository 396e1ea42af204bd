#!/usr/bin/env bash
# Runs the front end's benchmark under Wine against the local test server and
# adds the figure of curl.exe fetching the same 20 small files in one command.
#   bench/plugin/run.sh            (BRISOMEL_BUILD: the build folder, default build/)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${BRISOMEL_BUILD:-$repo/build}
export BRISOMEL_BUILD="$build"
cmake --build "$build" -j"$(nproc)" --target PluginBench >/dev/null
state="$build/bench-plugin"
mkdir -p "$state"
python3 "$repo/tests/server/http_server.py" --daemon --state "$state"
trap 'python3 "$repo/tests/server/http_server.py" --stop --state "$state"' EXIT
port=$(cat "$state/server.port")
win() { echo "Z:$(echo "$1" | tr / '\\')"; }
"$repo/scripts/wine-run.sh" --init
"$repo/scripts/wine-run.sh" cmd /c exit   # a running Wine server for every figure

"$repo/scripts/wine-run.sh" "$build/bench/plugin/PluginBench.exe" "$(win "$build/plugin/Brisomel.dll")" "$port" \
  "$(win "$state/files")" | tr -d '\r'

args=()
for i in $(seq 0 19); do args+=(-o "$(win "$state/files")\\curl$i.bin" "http://127.0.0.1:$port/bytes/1024?n=$i"); done
start=$(date +%s.%N)
"$repo/scripts/wine-run.sh" "$repo/deps/curl/bin/curl.exe" -s "${args[@]}"
curl_s=$(echo "$(date +%s.%N) - $start" | bc)
start=$(date +%s.%N)
"$repo/scripts/wine-run.sh" cmd /c exit
empty_s=$(echo "$(date +%s.%N) - $start" | bc)
printf '20 x 1 KiB  curl.exe, one command   %.3f s  (of which starting a Wine program: %.3f s)\n' "$curl_s" "$empty_s"
rm -rf "$state/files"
