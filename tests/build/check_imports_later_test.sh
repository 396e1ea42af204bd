#!/usr/bin/env bash
# check_imports.sh must reject a binary that imports a function or a DLL that
# Windows Vista lacks, and accept one that imports only Vista's.
#   check_imports_later_test.sh <check_imports.sh> <scratch dir>
set -u
check=$1 work=$2/imports-later-$$
fail() { echo "FAIL: $*"; rm -rf "$work"; exit 1; }
cc() {  # cc <name> <libs...>: a DLL from the C text on stdin, in a folder of its own
  mkdir -p "$work/$1"
  i686-w64-mingw32-gcc -shared -O1 -x c - -o "$work/$1/$1.dll" "${@:2}" || fail "cannot build $1"
}
rm -rf "$work"
cc vista <<'C'
#include <windows.h>
ULONGLONG Now(void) { return GetTickCount64(); }
C
cc precise <<'C'
#include <windows.h>
__declspec(dllimport) void WINAPI GetSystemTimePreciseAsFileTime(FILETIME*);
void Now(FILETIME* t) { GetSystemTimePreciseAsFileTime(t); }
C
cc address -lsynchronization <<'C'
#include <windows.h>
__declspec(dllimport) BOOL WINAPI WaitOnAddress(volatile VOID*, PVOID, SIZE_T, DWORD);
BOOL Wait(volatile LONG* a, LONG v) { return WaitOnAddress(a, &v, sizeof v, 0); }
C
out=$("$check" "$work/vista") || fail "a DLL with Vista's imports only was rejected: $out"
out=$("$check" "$work/precise"); [ $? = 1 ] || fail "GetSystemTimePreciseAsFileTime accepted"
grep -q 'functions newer than Windows Vista: GetSystemTimePreciseAsFileTime' <<<"$out" || fail "$out"
out=$("$check" "$work/address"); [ $? = 1 ] || fail "WaitOnAddress accepted"
grep -q 'DLLs newer than Windows Vista: api-ms-win-core-synch' <<<"$out" || fail "$out"
grep -q 'functions newer than Windows Vista: WaitOnAddress' <<<"$out" || fail "$out"
rm -rf "$work"
echo "later imports: rejected"
