#!/usr/bin/env bash
# The built DLL exports exactly the ten functions, by undecorated name, with
# their fixed ordinals.
#   check_export_table.sh <Brisomel.dll>
set -u
dll=$1
expected="1 HTTPDownload
2 ShowErrorWindow
3 ShowErrorMessage
4 HTTPDownloadTranslated
5 ShowErrorWindowTranslated
6 GetProgramFiles
7 GetCommonDesktop
8 GetCommonPrograms
9 GetLocalAppData
10 HTTPDownloadInSilent"
dump=$(i686-w64-mingw32-objdump -p "$dll") || exit 1
base=$(echo "$dump" | sed -n 's/^Ordinal Base[[:space:]]*\([0-9]*\).*/\1/p' | head -1)
# Lines "[   N] +base[ M] Name" (binutils >= 2.40) or "[   N] Name" where N is the
# index into the address table.
actual=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[[[:space:]]*\([0-9]*\)\][[:space:]]*\(+base\[[[:space:]]*\([0-9]*\)\][[:space:]]*\)\{0,1\}\([^[:space:]]*\).*/\1 \3 \4/p' |
  while read -r index ordinal name; do
    if [ -z "$name" ]; then name=$ordinal; ordinal=$((index + base)); fi
    echo "$ordinal $name"
  done | sort -n)
# Nothing exported by ordinal alone.
addresses=$(echo "$dump" | sed -n '/^Export Address Table -- Ordinal Base/,/^$/p' | grep -c 'Export RVA')
if [ "$addresses" != 10 ]; then
  echo "$addresses entries in the export address table"; exit 1
fi
if [ "$actual" != "$expected" ]; then
  echo "export table differs:"; diff <(echo "$expected") <(echo "$actual"); exit 1
fi
echo "$actual"
