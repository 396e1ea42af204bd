#include "plugin/ShellFolders.h"

#include <windows.h>
#include <shlobj.h>
#include <wtsapi32.h>

std::wstring GetFolderPathForUser(bool useConsoleUser, int csidl) {
    wchar_t buffer[MAX_PATH] = {};
    if (useConsoleUser) {
        // Succeeds only for LocalSystem with a user at the console; no fallback
        // to the calling user, who may be the wrong one.
        HANDLE token = nullptr;
        if (WTSQueryUserToken(WTSGetActiveConsoleSessionId(), &token)) {
            SHGetFolderPathW(nullptr, csidl, token, SHGFP_TYPE_CURRENT, buffer);
            CloseHandle(token);
        }
    } else {
        SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer);
    }
    // A failed lookup leaves the buffer as it was made: empty.
    return std::wstring(buffer, MAX_PATH);
}

std::wstring GetProgramFilesPath(bool useConsoleUser) {
    return GetFolderPathForUser(useConsoleUser, CSIDL_PROGRAM_FILES);
}

std::wstring GetCommonDesktopPath(bool useConsoleUser) {
    return GetFolderPathForUser(useConsoleUser, CSIDL_COMMON_DESKTOPDIRECTORY);
}

std::wstring GetCommonProgramsPath(bool useConsoleUser) {
    return GetFolderPathForUser(useConsoleUser, CSIDL_COMMON_PROGRAMS);
}

std::wstring GetLocalAppDataPath(bool useConsoleUser) {
    return GetFolderPathForUser(useConsoleUser, CSIDL_LOCAL_APPDATA);
}
