#pragma once
// A fresh, empty test folder with single separators: the state folder may come
// with doubled backslashes, which the long-path form would take literally.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/common/test_env.h"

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

inline std::wstring MakeFileTestDir(const std::wstring& name) {
    const std::wstring raw = TestEnv::MakeTempDir(name);
    std::wstring dir;
    for (wchar_t c : raw) {
        if (c == L'\\' && !dir.empty() && dir.back() == L'\\')
            continue;
        dir += c;
    }
    return dir;
}

// Creates (or empties) the file; a fatal test failure when it cannot.
inline void MakeFile(const std::wstring& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << TestEnv::Narrow(path);
    ::CloseHandle(h);
}
