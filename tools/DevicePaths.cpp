/*
 * Finds the drive letter for a device path, the type of a path's drive, and reparse points among a
 * path's parent folders. The device translation compares the path with the target of each drive in
 * turn and gives the caller's fallback when the list cannot be read or nothing matches.
 */
#include "tools/DevicePaths.h"

#include <cwchar>
#include <vector>

#include "tools/PathSyntax.h"
#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {

std::wstring ConvertDevicePathToDosPath(const std::wstring& devicePath, const std::wstring& fallback) {
    // Drives come and go between the two calls: a list that grew past the
    // buffer is asked for again.
    std::vector<wchar_t> drives;
    DWORD size = ::GetLogicalDriveStringsW(0, nullptr);
    for (;;) {
        if (size == 0)
            return fallback;
        drives.assign(size + 1, L'\0');
        const DWORD written = ::GetLogicalDriveStringsW(size, drives.data());
        if (written == 0)
            return fallback;
        // A call that succeeds reports the length without the final NUL, hence less than size;
        // otherwise the result is the size now needed, and the loop tries again with it.
        if (written < size) {
            size = written;
            break;
        }
        size = written;
    }

    for (const wchar_t* drive = drives.data(); drive < drives.data() + size && drive[0] && drive[1];
         drive += std::wcslen(drive) + 1) {
        const std::wstring deviceName = std::wstring(1, drive[0]) + L':';
        wchar_t target[MAX_PATH] = {};
        if (!::QueryDosDeviceW(deviceName.c_str(), target, MAX_PATH))
            continue;
        const std::wstring targetText(target);  // the first target, up to its NUL
        if (targetText.size() >= MAX_PATH || devicePath.size() <= targetText.size())
            continue;
        if (!StringTools::EqualNoCase(devicePath.substr(0, targetText.size()), targetText))
            continue;
        // The device name must end at a separator: '\Device\HarddiskVolume1' is also the start of
        // '\Device\HarddiskVolume12\f', where the next character is '2', so that drive is passed
        // over.
        if (Detail::IsSlash(devicePath[targetText.size()]))
            return deviceName + devicePath.substr(targetText.size());
    }
    return fallback;
}

UINT GetPathDriveType(const std::wstring& path) { return ::GetDriveTypeW(GetRootName(path).c_str()); }

bool ContainsReparsePoint(const std::wstring& path) {
    std::vector<wchar_t> buffer(path.begin(), path.end());
    buffer.push_back(L'\0');
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (!Detail::IsSlash(buffer[i]))
            continue;
        // A NUL cuts the path here for the query, and the separator put back below lets the next
        // round see a longer part: 'C:\a\b' tests 'C:' and then 'C:\a'. A part whose attributes
        // cannot be read is passed over.
        buffer[i] = L'\0';
        const DWORD attributes = ::GetFileAttributesW(buffer.data());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return true;
        buffer[i] = L'\\';
    }
    return false;
}

}  // namespace FileTools
}  // namespace Tools
