#pragma once
// The modal window shown while a download task runs: a header picture, a
// status text and a progress bar from 0 to 100. The user cannot close it; it
// ends when the task's worker thread reports that the task is done. Without a
// window (the silent download) the same object carries the task through Run.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "plugin/DownloadTask.h"
#include "plugin/SkinProgress.h"
#include "plugin/window/Dialog.h"
#include "plugin/window/GdiObject.h"

class ProgressDialog : public Window::Dialog {
public:
    // Status text from the module's string resource.
    ProgressDialog(const std::vector<std::wstring>& urls, const std::vector<std::wstring>& paths);
    // The caller's status text; title is shown in the alternate look only.
    ProgressDialog(const std::vector<std::wstring>& urls, const std::vector<std::wstring>& paths,
                   const std::wstring& statusText, const std::wstring& title);

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    // Waits for the worker thread first, if one was started.
    ~ProgressDialog() override;

    // Shows the dialog, owned by owner, until the task has finished. Returns 1
    // when the task's completion ended it. Anything else (-1: the dialog could
    // not be created or its worker not started; 0: owner is not a window)
    // means the task did not finish under the dialog, and succeeded is then
    // cleared as well.
    INT_PTR DoModal(HWND owner) override;

    // The worker's body: runs the task with this dialog, clears succeeded when
    // it failed, then posts WM_DOWNLOAD_FINISHED to the dialog's window (with
    // no window: to the calling thread). Never throws.
    void Run();

    // Written by the download observer before each WM_DOWNLOAD_PROGRESS; read
    // by the dialog when it handles the message.
    std::atomic<int> percent;
    // Set until the task fails or the dialog ends without the task having
    // finished; the download exports return it.
    std::atomic<bool> succeeded;

private:
    void OnInitDialog();
    void OnPaint();
    void OnProgress();
    void PostFinished();

    std::thread worker;
    SkinProgress progress;
    Window::GdiObject<HFONT> font;
    DownloadTask task;
    Window::GdiObject<HBITMAP> background;
    std::wstring productName;
    std::wstring statusText;
    std::wstring backCaption;
    std::wstring nextCaption;
    std::wstring title;
};
