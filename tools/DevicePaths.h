#pragma once
// Drives and devices behind paths.
#include <windows.h>

#include <string>

namespace Tools {
namespace FileTools {

// '\Device\HarddiskVolume2\dir\f' as 'C:\dir\f' when drive C: names that device;
// fallback when no drive does or nothing follows the device name.
std::wstring ConvertDevicePathToDosPath(const std::wstring& devicePath, const std::wstring& fallback);
// GetDriveTypeW of the path's root name.
UINT GetPathDriveType(const std::wstring& path);
// Whether a folder on the way to the path (not the path itself) is a reparse
// point: a junction, symbolic link or mount point.
bool ContainsReparsePoint(const std::wstring& path);

}  // namespace FileTools
}  // namespace Tools
