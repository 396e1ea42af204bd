#!/usr/bin/env bash
# Builds examples/brisomel-example.nsi with makensis and runs the installer
# silently under Wine against the local test server: once with URLs that
# work, once with URLs that answer 404.
#   nsis_example_test.sh <source dir> <Brisomel.dll> <test state dir>
set -u
src=$1 dll=$2 state=$3
command -v makensis >/dev/null || { echo "makensis is missing (apt-get install nsis)"; exit 1; }
port=$(cat "$state/server.port") || { echo "no test server"; exit 1; }
work="$state/nsis-example-$$"
rm -rf "$work"; mkdir -p "$work"
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
fail() { echo "FAIL: $*"; exit 1; }

build() {  # build <base url> <exe>
  makensis -V2 -DBRISOMEL_DLL="$dll" -DBASE_URL="$1" -DOUT_FILE="$2" "$src/examples/brisomel-example.nsi" ||
    fail "makensis"
}

# Files equal to the server's /bytes/N pattern
matches() {
  python3 - "$1" "$2" <<'PY'
import sys
path, n = sys.argv[1], int(sys.argv[2])
data = open(path, "rb").read()
sys.exit(0 if data == bytes(((i * 31 + (i >> 8)) & 0xFF) for i in range(n)) else 1)
PY
}

build "http://127.0.0.1:$port" "$work/good.exe"
"$src/scripts/wine-run.sh" "$work/good.exe" /S "/D=$(winpath "$work/good")"
code=$?
[ "$code" = 0 ] || fail "installer exit code $code"
matches "$work/good/first.bin" 100000 || fail "first.bin differs"
matches "$work/good/second.bin" 2500 || fail "second.bin differs"
grep -q '^download=1' "$work/good/result.txt" || fail "no download result"
grep -Eq '^localappdata=[A-Z]:\\.+AppData\\Local' "$work/good/result.txt" || fail "local app data: $(cat "$work/good/result.txt")"

build "http://127.0.0.1:$port/missing" "$work/bad.exe"
"$src/scripts/wine-run.sh" "$work/bad.exe" /S "/D=$(winpath "$work/bad")"
code=$?
[ "$code" = 2 ] || fail "failing download: installer exit code $code"
[ ! -e "$work/bad/first.bin" ] && [ ! -e "$work/bad/second.bin" ] || fail "failed download left files"
grep -q '^download=0' "$work/bad/result.txt" || fail "no failure result"

rm -rf "$work"
echo "NSIS example: ok"
