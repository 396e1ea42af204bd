/*
 * Wraps CreateFileW for callers that keep the handle, and opens files briefly to read their size
 * or write time or to try an access right. Failures come back as an invalid holder, 0 or false.
 */
#include "tools/FileHandles.h"

namespace Tools {
namespace FileTools {

namespace {

// Access 0 asks for neither reading nor writing the content, which is enough to query size and
// times.
HANDLE OpenForQuery(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), 0, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

SharedFileHandle OpenFileHandle(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                                DWORD flags) {
    return SharedFileHandle(::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr));
}

SharedFileHandle OpenVolume(const std::wstring& drivePath, DWORD access) {
    if (drivePath.empty())
        return SharedFileHandle(INVALID_HANDLE_VALUE);
    // 'C:\dir' gives '\\.\C:'. A backslash at the end would name the root folder instead of the
    // volume.
    const std::wstring volume = std::wstring(L"\\\\.\\") + drivePath[0] + L':';
    return OpenFileHandle(volume, access, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0);
}

std::uint64_t QueryFileSize(const std::wstring& path) {
    FileHandle file(OpenForQuery(path));
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.Get(), &size))
        return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::uint64_t GetLastWriteTime(const std::wstring& path) {
    FileHandle file(OpenForQuery(path));
    if (!file.IsValid())
        return 0;
    FILETIME written;
    if (!::GetFileTime(file.Get(), nullptr, nullptr, &written))
        return 0;
    // Joins the two 32-bit halves: high 1 and low 5 give 4294967301.
    return (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
}

bool CanOpen(std::wstring path, DWORD access) {
    if (access == 0)
        return true;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened.
    FileHandle file(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.IsValid();
}

}  // namespace FileTools
}  // namespace Tools
