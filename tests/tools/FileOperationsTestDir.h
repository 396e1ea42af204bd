#pragma once
// A fresh, empty test folder with single separators: the state folder may come
// with doubled backslashes, which the long-path form would take literally, and
// the shared helper empties only the files of a folder left by an earlier run.
#include <windows.h>

#include <string>

#include "tests/common/test_env.h"

// The Linux path of a path on Wine's drive Z: (the Linux root); empty elsewhere.
inline std::string UnixPathOf(const std::wstring& path) {
    if (path.size() < 3 || (path[0] | 0x20) != L'z' || path[1] != L':' || path[2] != L'\\')
        return std::string();
    std::string unixPath = TestEnv::Narrow(path.substr(2));
    for (char& c : unixPath)
        if (c == '\\')
            c = '/';
    return unixPath;
}

// Starts a Linux program, which Wine starts like a Windows one but hands out no
// handle for it: the caller waits for the program's effect (WaitUntil).
inline bool StartUnixCommand(const std::wstring& commandLine) {
    std::wstring line(commandLine);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    if (process.hThread)
        ::CloseHandle(process.hThread);
    if (process.hProcess)
        ::CloseHandle(process.hProcess);
    return true;
}

// Polls until done() holds, at most about timeoutMs; answers done() at the end.
template <class Condition>
bool WaitUntil(Condition done, DWORD timeoutMs = 30000) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (!done()) {
        if (::GetTickCount64() > end)
            return done();
        ::Sleep(10);
    }
    return true;
}

inline void RemoveTestTree(const std::wstring& folder) {
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name(fd.cFileName);
            if (name == L"." || name == L"..")
                continue;
            const std::wstring full = folder + L"\\" + name;
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                // A folder link left by an earlier run goes as a link: removing it
                // by name would remove its target under Wine.
                const std::string unixLink = UnixPathOf(full);
                if (!unixLink.empty()) {
                    if (StartUnixCommand(L"/bin/rm -f \"" + TestEnv::Widen(unixLink) + L"\""))
                        WaitUntil([&full] { return ::GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES; });
                    continue;
                }
            } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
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
