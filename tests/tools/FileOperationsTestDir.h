#pragma once
// A fresh, empty test folder with single separators: the state folder may come
// with doubled backslashes, which the long-path form would take literally, and
// the shared helper empties only the files of a folder left by an earlier run.
#include <windows.h>

#include <string>

#include "tests/common/test_env.h"

inline void RemoveTestTree(const std::wstring& folder) {
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name(fd.cFileName);
            if (name == L"." || name == L"..")
                continue;
            const std::wstring full = folder + L"\\" + name;
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                RemoveTestTree(full);
            } else {
                ::SetFileAttributesW((L"\\\\?\\" + full).c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileW((L"\\\\?\\" + full).c_str());
            }
            ::RemoveDirectoryW((L"\\\\?\\" + full).c_str());
        } while (::FindNextFileW(h, &fd));
        ::FindClose(h);
    }
}

inline std::wstring MakeFileTestDir(const std::wstring& name) {
    const std::wstring raw = TestEnv::MakeTempDir(name);
    std::wstring dir;
    for (wchar_t c : raw) {
        if (c == L'\\' && !dir.empty() && dir.back() == L'\\')
            continue;
        dir += c;
    }
    RemoveTestTree(dir);
    return dir;
}
