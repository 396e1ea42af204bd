#!/usr/bin/env bash
# Every Windows binary of the build may import only Windows system DLLs (no
# libstdc++, libgcc or winpthread DLL), and nothing that Windows Vista lacks:
# no DLL that came later and none of the later functions that the compiler's
# runtime, winpthread, libstdc++ or libcurl could use when built for a newer
# Windows.
set -u
build=$1
status=0
count=0
# Windows 7.
later="TryAcquireSRWLockExclusive TryAcquireSRWLockShared GetActiveProcessorCount
GetMaximumProcessorCount GetActiveProcessorGroupCount GetLogicalProcessorInformationEx
GetCurrentProcessorNumberEx GetThreadGroupAffinity SetThreadGroupAffinity CreateRemoteThreadEx
QueryUnbiasedInterruptTime PowerCreateRequest PowerSetRequest PowerClearRequest RaiseFailFastException
AddDllDirectory RemoveDllDirectory SetDefaultDllDirectories K32EnumProcesses K32EnumProcessModules
K32GetModuleFileNameExA K32GetModuleFileNameExW K32GetModuleBaseNameA K32GetModuleBaseNameW
K32GetModuleInformation K32GetProcessMemoryInfo K32GetProcessImageFileNameW ChangeWindowMessageFilterEx"
# Windows 8 and 8.1.
later="$later GetSystemTimePreciseAsFileTime WaitOnAddress WakeByAddressSingle WakeByAddressAll
CreateFile2 CopyFile2 InitializeSynchronizationBarrier EnterSynchronizationBarrier
DeleteSynchronizationBarrier GetCurrentThreadStackLimits GetOverlappedResultEx
GetProcessMitigationPolicy SetProcessMitigationPolicy CreateFileMappingFromApp MapViewOfFileFromApp
PrefetchVirtualMemory GetFirmwareType GetAddrInfoExCancel GetAddrInfoExOverlappedResult
EventSetInformation GetPackageFullName GetCurrentPackageId GetCurrentPackageFullName"
# Windows 10 and 11.
later="$later SetThreadDescription GetThreadDescription VirtualAlloc2 MapViewOfFile3
GetSystemCpuSetInformation SetThreadSelectedCpuSets GetDpiForWindow GetDpiForSystem
SetProcessDpiAwarenessContext SetThreadDpiAwarenessContext GetSystemMetricsForDpi
AdjustWindowRectExForDpi GetTempPath2A GetTempPath2W GetFileInformationByName"
later_dlls='^(api-ms-win-|ext-ms-win-)|^(kernelbase|shcore|ucrtbase|bcryptprimitives)\.dll$'
later_list=$(tr -s ' \n' '\n\n' <<<"$later")

while IFS= read -r -d '' f; do
  count=$((count + 1))
  dump=$(i686-w64-mingw32-objdump -p "$f")
  dlls=$(awk '/DLL Name:/{print tolower($3)}' <<<"$dump")
  bad=$(grep -E 'libstdc\+\+|libgcc|libwinpthread|^lib.*\.dll$' <<<"$dlls" || true)
  if [ -n "$bad" ]; then
    echo "$f imports: $bad"; status=1
  fi
  bad=$(grep -E "$later_dlls" <<<"$dlls" || true)
  if [ -n "$bad" ]; then
    echo "$f imports DLLs newer than Windows Vista:" $bad; status=1
  fi
  # Import lines of objdump: "<tab>hint-rva<tab> hint  name".
  functions=$(awk '/DLL Name:/{on=1} /^$/{on=0} on && /^\t[0-9a-f]+\t +[0-9]+  /{print $3}' <<<"$dump")
  bad=$(grep -Fxf <(echo "$later_list") <<<"$functions" || true)
  if [ -n "$bad" ]; then
    echo "$f imports functions newer than Windows Vista:" $bad; status=1
  fi
done < <(find "$build" \( -name '*.exe' -o -name '*.dll' \) -not -path '*/wineprefix*/*' -not -path '*/CMakeFiles/*' -not -path '*/home/*' -print0)
[ "$count" -gt 0 ] || { echo "no binaries found under $build"; exit 1; }
echo "$count binaries checked"
exit $status
