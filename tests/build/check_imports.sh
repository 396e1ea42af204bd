#!/usr/bin/env bash
# Every Windows binary of the build may import only Windows system DLLs:
# no libstdc++, libgcc or winpthread DLL.
set -u
build=$1
status=0
count=0
while IFS= read -r -d '' f; do
  count=$((count + 1))
  bad=$(i686-w64-mingw32-objdump -p "$f" | awk '/DLL Name:/{print tolower($3)}' |
        grep -E 'libstdc\+\+|libgcc|libwinpthread|^lib.*\.dll$' || true)
  if [ -n "$bad" ]; then
    echo "$f imports: $bad"; status=1
  fi
done < <(find "$build" \( -name '*.exe' -o -name '*.dll' \) -not -path '*/wineprefix/*' -not -path '*/CMakeFiles/*' -not -path '*/home/*' -print0)
[ "$count" -gt 0 ] || { echo "no binaries found under $build"; exit 1; }
echo "$count binaries checked"
exit $status
