#include "tools/SystemFolders.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdlib>
#include <vector>

namespace Tools {
namespace SystemTools {

std::wstring GetSpecialFolder(int csidl) {
    std::vector<wchar_t> buffer(260, L'\0');
    if (!::SHGetSpecialFolderPathW(nullptr, buffer.data(), csidl, FALSE))
        return std::wstring();
    return std::wstring(buffer.data());
}

std::wstring GetDesktopDirectory() { return GetSpecialFolder(CSIDL_DESKTOPDIRECTORY); }

std::wstring GetTempDirectory() {
    // The answer comes from the environment, which another thread may change
    // between the two calls: a buffer that became too small is asked for again.
    DWORD needed = ::GetTempPathW(0, nullptr);
    while (needed != 0) {
        std::vector<wchar_t> buffer(needed + 1, L'\0');
        const DWORD written = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (written == 0)
            return std::wstring();
        if (written < buffer.size())
            return std::wstring(buffer.data(), written);
        needed = written;
    }
    return std::wstring();
}

std::wstring GetSystem32Directory() {
    std::vector<wchar_t> buffer(260, L'\0');
    // A result of the buffer size or more means the folder did not fit.
    UINT length = ::GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
    if (length == 0 || length >= buffer.size())
        return std::wstring();
    return std::wstring(buffer.data());
}

std::uint32_t GetModulePath(std::wstring& path) {
    for (std::size_t attempt = 1;; ++attempt) {
        std::vector<wchar_t> buffer(260 * attempt + 1, L'\0');
        DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return ::GetLastError();
        // A result of the whole buffer means the path was cut.
        if (length != buffer.size()) {
            path.assign(buffer.data(), length);
            return 0;
        }
    }
}

void GetModuleDirectory(std::wstring& directory) {
    std::wstring path;
    GetModulePath(path);
    // Parts sized to the path, so that no part of a long path is too long.
    std::vector<wchar_t> drive(3, L'\0');
    std::vector<wchar_t> dir(path.size() + 1, L'\0');
    std::vector<wchar_t> name(path.size() + 1, L'\0');
    std::vector<wchar_t> ext(path.size() + 1, L'\0');
    if (path.empty() || _wsplitpath_s(path.c_str(), drive.data(), drive.size(), dir.data(), dir.size(),
                                      name.data(), name.size(), ext.data(), ext.size()) != 0) {
        directory.clear();
        return;
    }
    directory = std::wstring(drive.data()) + dir.data();
}

}  // namespace SystemTools
}  // namespace Tools
