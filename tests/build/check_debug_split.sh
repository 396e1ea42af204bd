#!/usr/bin/env bash
# The shipped DLL carries no symbols and no debug sections; its debug file
# lies beside it and is the one its debug link names, so that a debugger
# finds the sources of the DLL's code.
set -u
dll=$1
debug="$dll.debug"
status=0
fail() { echo "$*"; status=1; }
[ -f "$dll" ] || { echo "no $dll"; exit 1; }
[ -f "$debug" ] || fail "no $debug beside the DLL"

sections=$(i686-w64-mingw32-objdump -h "$dll" | awk '$1 ~ /^[0-9]+$/ {print $2}')
echo "$sections" | grep -q '^\.debug' && fail "debug sections in $dll: $(echo "$sections" | grep '^\.debug' | tr '\n' ' ')"
i686-w64-mingw32-objdump -t "$dll" | grep -q '^\[' && fail "symbol table left in $dll"
# The link's contents: the file name, a zero, padding and a CRC.
link=$(i686-w64-mingw32-objdump -s -j .gnu_debuglink "$dll" 2>/dev/null |
       awk '/^ [0-9a-f]+ / {print $2 $3 $4 $5}' | xxd -r -p | tr '\0' '\n' | head -n1)
[ "$link" = "$(basename "$debug")" ] || fail "debug link names '$link', not $(basename "$debug")"
[ -f "$debug" ] && { i686-w64-mingw32-objdump -h "$debug" | grep -q ' \.debug_info ' || fail "$debug holds no .debug_info"; }

# A debugger that follows the link (and checks its CRC) finds the source line of an export.
if command -v gdb >/dev/null && [ $status -eq 0 ]; then
  out=$(timeout 120 gdb -nx -batch -ex "info line HTTPDownloadInSilent" "$dll" 2>&1)
  echo "$out" | grep -q 'Exports\.cpp' || fail "gdb finds no source line through the debug link: $out"
fi
echo "$(basename "$dll"): $(stat -c %s "$dll") bytes; $(basename "$debug"): $(stat -c %s "$debug" 2>/dev/null) bytes"
exit $status
