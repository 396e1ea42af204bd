// The ten exported functions. Every argument is copied at once; no pointer
// survives the call. Nothing may leave an export into the installer: a failure
// that arrives as an exception gives the export's failure result.
#include "plugin/Exports.h"

#include <windows.h>

#include <atomic>
#include <cwchar>
#include <string>
#include <vector>

#include "plugin/ErrorDialog.h"
#include "plugin/ErrorMessage.h"
#include "plugin/ProgressDialog.h"
#include "plugin/ShellFolders.h"
#include "plugin/SplitList.h"

namespace {

// Download calls must not overlap in one process: each tears down the engine's
// process-wide objects when it ends, under any other call's running transfers.
std::atomic<bool> downloadRunning{false};

// Held for the whole of one download call; a call that cannot take it returns 0
// at once and touches no file.
class DownloadCall {
public:
    DownloadCall() : owner(!downloadRunning.exchange(true)) {}
    ~DownloadCall() {
        if (owner) downloadRunning = false;
    }
    DownloadCall(const DownloadCall&) = delete;
    DownloadCall& operator=(const DownloadCall&) = delete;
    bool Owner() const { return owner; }

private:
    const bool owner;
};

// Shows the progress dialog modally over the installer's active window.
int RunModal(ProgressDialog& dialog) {
    // -1: the dialog could not be created, so the task never ran; that is no success.
    if (dialog.DoModal(GetActiveWindow()) == -1) return 0;
    return dialog.succeeded.load() ? 1 : 0;
}

int ShowErrorDialog(ErrorDialog& dialog) {
    return dialog.DoModal(GetActiveWindow()) == 1 ? 1 : 0;
}

// The switch is on only for exactly "Yes".
bool IsConsoleUserSwitch(const wchar_t* text) {
    return std::wcscmp(text, L"Yes") == 0;
}

void WriteFolder(std::wstring (*lookup)(bool), const wchar_t* useConsoleUser, wchar_t* outBuffer) {
    if (!useConsoleUser || !outBuffer) return;
    try {
        const std::wstring path = lookup(IsConsoleUserSwitch(useConsoleUser));
        // Up to and including the first 0, at most 260 characters; the rest of the
        // caller's buffer (at least 261 characters) is left as it was.
        wcsncpy_s(outBuffer, path.size() + 1, path.c_str(), _TRUNCATE);
    } catch (...) {
    }
}

}  // namespace

extern "C" {

int __cdecl HTTPDownload(const wchar_t* urls, const wchar_t* paths) {
    if (!urls || !paths) return 0;
    try {
        // Before the dialog, so that it is released only after the engine's teardown.
        const DownloadCall call;
        if (!call.Owner()) return 0;
        const std::vector<std::wstring> urlList = SplitList(urls);
        const std::vector<std::wstring> pathList = SplitList(paths);
        ProgressDialog dialog(urlList, pathList);
        return RunModal(dialog);
    } catch (...) {
        return 0;
    }
}

int __cdecl HTTPDownloadTranslated(const wchar_t* urls, const wchar_t* paths, const wchar_t* statusText,
                                   const wchar_t* title) {
    if (!urls || !paths || !statusText || !title) return 0;
    try {
        // Before the dialog, so that it is released only after the engine's teardown.
        const DownloadCall call;
        if (!call.Owner()) return 0;
        const std::vector<std::wstring> urlList = SplitList(urls);
        const std::vector<std::wstring> pathList = SplitList(paths);
        ProgressDialog dialog(urlList, pathList, statusText, title);
        return RunModal(dialog);
    } catch (...) {
        return 0;
    }
}

int __cdecl HTTPDownloadInSilent(const wchar_t* urls, const wchar_t* paths) {
    if (!urls || !paths) return 0;
    try {
        // Before the dialog, so that it is released only after the engine's teardown.
        const DownloadCall call;
        if (!call.Owner()) return 0;
        const std::vector<std::wstring> urlList = SplitList(urls);
        const std::vector<std::wstring> pathList = SplitList(paths);
        ProgressDialog dialog(urlList, pathList);
        // No window: the task runs here, on the installer's thread.
        dialog.Run();
        return dialog.succeeded.load() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int __cdecl ShowErrorWindow() {
    try {
        ErrorDialog dialog;
        return ShowErrorDialog(dialog);
    } catch (...) {
        return 0;
    }
}

int __cdecl ShowErrorWindowTranslated(const wchar_t* message, const wchar_t* cancelCaption,
                                      const wchar_t* tryAgainCaption, const wchar_t* title) {
    if (!message || !cancelCaption || !tryAgainCaption || !title) return 0;
    try {
        ErrorDialog dialog(message, cancelCaption, tryAgainCaption, title);
        return ShowErrorDialog(dialog);
    } catch (...) {
        return 0;
    }
}

int __cdecl ShowErrorMessage(const wchar_t* heading, const wchar_t* body) {
    if (!heading || !body) return 0;
    try {
        ErrorMessage dialog(heading, body);
        dialog.DoModal(GetActiveWindow());
        // 1 once the dialog has ended, whatever it returned.
        return 1;
    } catch (...) {
        return 0;
    }
}

void __cdecl GetProgramFiles(const wchar_t* useConsoleUser, wchar_t* outBuffer) {
    WriteFolder(&GetProgramFilesPath, useConsoleUser, outBuffer);
}

void __cdecl GetCommonDesktop(const wchar_t* useConsoleUser, wchar_t* outBuffer) {
    WriteFolder(&GetCommonDesktopPath, useConsoleUser, outBuffer);
}

void __cdecl GetCommonPrograms(const wchar_t* useConsoleUser, wchar_t* outBuffer) {
    WriteFolder(&GetCommonProgramsPath, useConsoleUser, outBuffer);
}

void __cdecl GetLocalAppData(const wchar_t* useConsoleUser, wchar_t* outBuffer) {
    WriteFolder(&GetLocalAppDataPath, useConsoleUser, outBuffer);
}

}  // extern "C"
