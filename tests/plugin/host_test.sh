#!/usr/bin/env bash
# The console host calls exports by name from the command line.
#   host_test.sh <brisomel-host.exe> <test state dir>
set -u
host=$1 state=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)
port=$(cat "$state/server.port") || { echo "no test server"; exit 1; }
work="$state/host-test-$$"
rm -rf "$work"; mkdir -p "$work"
win="Z:$(echo "$work" | tr / '\\')"
fail() { echo "FAIL: $*"; exit 1; }
run() { "$repo/scripts/wine-run.sh" "$host" "$@" | tr -d '\r'; }

out=$(run HTTPDownloadInSilent "http://127.0.0.1:$port/bytes/1000 http://127.0.0.1:$port/bytes/10" "$win\\a $win\\b")
[ "$out" = 1 ] || fail "download printed '$out'"
[ "$(stat -c %s "$work/a")" = 1000 ] && [ "$(stat -c %s "$work/b")" = 10 ] || fail "downloaded sizes"
out=$(run HTTPDownloadInSilent "http://127.0.0.1:$port/status/404" "$win\\c")
[ "$out" = 0 ] || fail "404 printed '$out'"
out=$(run HTTPDownloadInSilent "(null)" "$win\\c")
[ "$out" = 0 ] || fail "NULL printed '$out'"
out=$(run GetProgramFiles No)
[ "$out" = 'C:\Program Files' ] || fail "GetProgramFiles printed '$out'"
"$repo/scripts/wine-run.sh" "$host" NoSuchExport >/dev/null 2>&1; [ $? = 2 ] || fail "unknown export accepted"
rm -rf "$work"
echo "host: ok"
