/*
 * Binds each kind of Windows handle to the value that means no handle, to the function that closes
 * it and to a checker for that function's result, then builds the holder types from these
 * policies. The empty value must match what the opening function returns on failure, which differs
 * even between kinds that share CloseHandle.
 */
#pragma once
// The handle holders of the utility library and the front end.
#include <windows.h>

#include "ptl/HTL.h"
#include "tools/HandleCheckers.h"
#include "tools/OpenRegPolicy.h"

namespace Tools {

// Files and process snapshots: INVALID_HANDLE_VALUE stands for no handle.
typedef PTL::HTL::HandlePolicy<HANDLE, -1, decltype(&::CloseHandle), &::CloseHandle, CloseHandleChecker>
    FileHandlePolicy;
// OpenProcess reports failure with null, not with INVALID_HANDLE_VALUE.
typedef PTL::HTL::HandlePolicy<HANDLE, 0, decltype(&::CloseHandle), &::CloseHandle, CloseHandleChecker>
    ProcessHandlePolicy;
typedef PTL::HTL::HandlePolicy<HMODULE, 0, decltype(&::FreeLibrary), &::FreeLibrary, FreeLibraryChecker>
    ModuleHandlePolicy;
typedef PTL::HTL::HandlePolicy<HKEY, 0, decltype(&::RegCloseKey), &::RegCloseKey, RegCloseKeyChecker,
                               OpenRegPolicy>
    RegKeyHandlePolicy;
// Search handles from FindFirstFile must be closed with FindClose, not CloseHandle.
typedef PTL::HTL::HandlePolicy<HANDLE, -1, decltype(&::FindClose), &::FindClose, FindCloseChecker>
    FindHandlePolicy;

typedef PTL::HTL::UniqueHandleHolder<FileHandlePolicy> FileHandle;
typedef PTL::HTL::SharedHandleHolder<FileHandlePolicy> SharedFileHandle;
typedef PTL::HTL::UniqueHandleHolder<ProcessHandlePolicy> ProcessHandle;
typedef PTL::HTL::UniqueHandleHolder<ModuleHandlePolicy> ModuleHandle;
typedef PTL::HTL::SharedHandleHolder<RegKeyHandlePolicy> SharedRegKeyHandle;
typedef PTL::HTL::UniqueHandleHolder<FindHandlePolicy> FindHandle;

}  // namespace Tools
