#pragma once
// Helpers of the file-operation tests: fresh folders, files, Linux programs and
// folder links.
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

// A fresh, empty test folder with single separators: the state folder may come
// with doubled backslashes, which the long-path form would take literally.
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

// A folder link: the system's own where it makes one (Wine answers success and
// makes nothing), else a symbolic link made on the Linux side, which Wine reads
// as a folder with the reparse-point attribute. A link made on the Linux side is
// removed there again, as a link.
class FolderLink {
public:
    FolderLink(const std::wstring& link, const std::wstring& target) : path_(link) {
        if (::CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) && IsLink())
            return;
        const std::string unixLink = TestEnv::UnixPathOf(link), unixTarget = TestEnv::UnixPathOf(target);
        if (unixLink.empty() || unixTarget.empty())
            return;
        if (StartUnixCommand(L"/bin/ln -s \"" + TestEnv::Widen(unixTarget) + L"\" \"" + TestEnv::Widen(unixLink) + L"\"")) {
            unixLink_ = unixLink;
            WaitUntil([this] { return IsLink(); });
        }
    }
    ~FolderLink() {
        if (!unixLink_.empty() && StartUnixCommand(L"/bin/rm -f \"" + TestEnv::Widen(unixLink_) + L"\""))
            WaitUntil([this] { return ::GetFileAttributesW(path_.c_str()) == INVALID_FILE_ATTRIBUTES; });
    }
    bool IsLink() const {
        const DWORD a = ::GetFileAttributesW(path_.c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_REPARSE_POINT);
    }
    // Wine opens the target of a link made on the Linux side even when asked
    // for the link itself, so such a link cannot be removed as a link.
    bool MadeOnTheHost() const { return !unixLink_.empty(); }

private:
    std::wstring path_;
    std::string unixLink_;
};
