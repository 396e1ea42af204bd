#!/usr/bin/env bash
# Runs the download engine's benchmark of a build under Wine against the local
# test server, with the curl command-line tool as the outside reference.
#   bench/hftp/run.sh [MiB]     (BRISOMEL_BUILD: the build folder, default build/)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${BRISOMEL_BUILD:-$repo/build}
export BRISOMEL_BUILD=$build
bench="$build/bench/hftp/HftpBench.exe"
[ -f "$bench" ] || { echo "build $bench first (target HftpBench)" >&2; exit 1; }
state=$(mktemp -d)
python3 "$repo/tests/server/http_server.py" --daemon --state "$state"
trap 'python3 "$repo/tests/server/http_server.py" --stop --state "$state"; rm -rf "$state"' EXIT
port=$(cat "$state/server.port")
"$repo/scripts/wine-run.sh" --init
curl_exe="Z:$(printf '%s' "$repo/deps/curl/bin/curl.exe" | tr / '\\')"
mib=${1:-256}
"$repo/scripts/wine-run.sh" "$bench" "$port" "$curl_exe" "$mib"

# The reference's CPU time, as Linux counts the Wine process of curl.exe,
# with the CPU of its start and a 1-byte request taken off.
cpu_of() {
  local TIMEFORMAT=%U+%S
  { time "$repo/scripts/wine-run.sh" "$repo/deps/curl/bin/curl.exe" -s -o /dev/null "$1" >/dev/null 2>&1; } 2>&1
}
one=$(cpu_of "http://127.0.0.1:$port/bytes/1")
all=$(cpu_of "http://127.0.0.1:$port/bytes/$((mib * 1048576))")
printf '%-46s %s\n' "curl.exe CPU (user+sys, start taken off)" \
  "$(awk "BEGIN { printf \"%.2f s\", ($all) - ($one) }")"
