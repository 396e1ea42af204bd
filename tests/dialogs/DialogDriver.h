#pragma once
// Drives a modal dialog from a second thread as a user would: the dialog runs
// on the calling thread, the driver finds its window and acts on it.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace DialogDriver {

const wchar_t installationTitle[] = L"Veloquin Installation";

// The first visible dialog window (class #32770) of thread whose title is
// title; null when none shows up within timeoutMs or once *ended is set.
HWND WaitForDialog(DWORD thread, const std::wstring& title, DWORD timeoutMs = 10000,
                   const std::atomic<bool>* ended = nullptr);
// Any visible dialog window of thread, whatever its title.
HWND WaitForAnyDialog(DWORD thread, DWORD timeoutMs = 10000,
                      const std::atomic<bool>* ended = nullptr);
// True when window is gone (or hidden) within timeoutMs.
bool WaitUntilGone(HWND window, DWORD timeoutMs);

std::wstring Text(HWND window);
RECT WindowRect(HWND window);
SIZE WindowSize(HWND window);
POINT Centre(const RECT& rect);
RECT WorkArea(HWND window);
bool CloseIsGreyed(HWND dialog);

// What a user does.
void Click(HWND dialog, int buttonId);
void PressEscape(HWND dialog);
void PressEnter(HWND dialog);
void ClickCloseBox(HWND dialog);  // the system command behind the caption's close box
void SendClose(HWND dialog);      // WM_CLOSE

// Runs show() (which shows a dialog modally on this thread and returns its
// result) while drive(dialog) runs on a second thread with the dialog's
// window, or with null when none appeared. When drive leaves the dialog
// open, it is asked to close with WM_CLOSE and the button 1001, so that a
// failed test does not hang.
template <class Show>
auto ShowAndDrive(Show show, const std::function<void(HWND)>& drive,
                  const std::wstring& title = installationTitle) {
    const DWORD self = GetCurrentThreadId();
    std::atomic<bool> ended(false);  // a dialog that ended at once is not waited for
    std::thread driver([&] {
        HWND dialog = title.empty() ? WaitForAnyDialog(self, 10000, &ended)
                                    : WaitForDialog(self, title, 10000, &ended);
        drive(dialog);
        if (dialog != nullptr && !WaitUntilGone(dialog, 3000)) {
            SendClose(dialog);
            Click(dialog, 1001);
        }
    });
    auto result = show();
    ended = true;
    driver.join();
    return result;
}

}  // namespace DialogDriver
