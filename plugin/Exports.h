#pragma once
// The module's exported functions: undecorated names, caller-cleans-up
// convention, UTF-16 strings. A NULL string argument makes an int export
// return 0 and a folder export write nothing.
#include <wchar.h>

extern "C" {

int __cdecl HTTPDownload(const wchar_t* urls, const wchar_t* paths);
int __cdecl ShowErrorWindow();
int __cdecl ShowErrorMessage(const wchar_t* heading, const wchar_t* body);
int __cdecl HTTPDownloadTranslated(const wchar_t* urls, const wchar_t* paths,
                                   const wchar_t* statusText, const wchar_t* title);
int __cdecl ShowErrorWindowTranslated(const wchar_t* message, const wchar_t* cancelCaption,
                                      const wchar_t* tryAgainCaption, const wchar_t* title);
// outBuffer must hold at least 261 characters.
void __cdecl GetProgramFiles(const wchar_t* useConsoleUser, wchar_t* outBuffer);
void __cdecl GetCommonDesktop(const wchar_t* useConsoleUser, wchar_t* outBuffer);
void __cdecl GetCommonPrograms(const wchar_t* useConsoleUser, wchar_t* outBuffer);
void __cdecl GetLocalAppData(const wchar_t* useConsoleUser, wchar_t* outBuffer);
int __cdecl HTTPDownloadInSilent(const wchar_t* urls, const wchar_t* paths);

}
