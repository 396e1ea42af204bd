#pragma once
// Shell folders, looked up as the calling process's user or as the user of
// the active console session (which an installer running as LocalSystem needs).
#include <string>

// The folder's path in a string of exactly MAX_PATH (260) characters: the path,
// its terminating 0 and zero fill. With useConsoleUser and no console user's
// token to be had, or when the lookup fails, the path is empty.
std::wstring GetFolderPathForUser(bool useConsoleUser, int csidl);

std::wstring GetProgramFilesPath(bool useConsoleUser);
std::wstring GetCommonDesktopPath(bool useConsoleUser);
std::wstring GetCommonProgramsPath(bool useConsoleUser);
std::wstring GetLocalAppDataPath(bool useConsoleUser);
