#pragma once
// Opening file and volume handles, and the size and last-write time of a file.
#include <windows.h>

#include <cstdint>
#include <string>

#include "tools/Handles.h"

namespace Tools {
namespace FileTools {

// CreateFileW with these values; a failed open gives a holder of the invalid value.
SharedFileHandle OpenFileHandle(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                                DWORD flags);
// The volume of the drive path's first character ("\\.\X:"); an empty text gives
// an invalid holder without opening anything.
SharedFileHandle OpenVolume(const std::wstring& drivePath, DWORD access);

// Size in bytes, 0 on failure. The file is opened without sharing.
std::uint64_t QueryFileSize(const std::wstring& path);
// The last-write time as a FILETIME value, 0 on failure.
std::uint64_t GetLastWriteTime(const std::wstring& path);
// Whether the path (a file or a folder) can be opened with access; access 0
// answers true without opening anything.
bool CanOpen(std::wstring path, DWORD access);

}  // namespace FileTools
}  // namespace Tools
