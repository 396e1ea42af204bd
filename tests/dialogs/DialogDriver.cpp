/*
 * Finds a thread's dialog by polling and then reads it or acts on it from another thread. Both
 * public searches go through Wait, which runs Match over the thread's windows until one fits, time
 * runs out or the ended flag is set. User actions are posted and not sent, so the driver goes on
 * without waiting for the dialog to handle them; WaitUntilGone is the way to learn that it has
 * closed.
 */
#include "tests/dialogs/DialogDriver.h"

namespace DialogDriver {

namespace {

struct Search {
    const std::wstring* title;  // null: any title
    HWND found;
};

// TRUE continues the enumeration and FALSE stops it, so the first visible dialog that fits is the
// one kept.
BOOL CALLBACK Match(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window))
        return TRUE;
    if (search->title != nullptr && Text(window) != *search->title)
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND Wait(DWORD thread, const std::wstring* title, DWORD timeoutMs, const std::atomic<bool>* ended) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        Search search{title, nullptr};
        EnumThreadWindows(thread, &Match, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            // Let the dialog finish its first paint before it is looked at.
            Sleep(200);
            return search.found;
        }
        // Checked after the search, so even a timeout of 0 looks once.
        if (GetTickCount64() >= end || (ended != nullptr && ended->load()))
            return nullptr;
        Sleep(20);
    }
}

}  // namespace

HWND WaitForDialog(DWORD thread, const std::wstring& title, DWORD timeoutMs,
                   const std::atomic<bool>* ended) {
    return Wait(thread, &title, timeoutMs, ended);
}

HWND WaitForAnyDialog(DWORD thread, DWORD timeoutMs, const std::atomic<bool>* ended) {
    return Wait(thread, nullptr, timeoutMs, ended);
}

bool WaitUntilGone(HWND window, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount64() >= end)
            return false;
        Sleep(20);
    }
    return true;
}

std::wstring Text(HWND window) {
    wchar_t text[512] = {};
    // The text is cut at 511 characters, and stays empty for a null window. For a window of
    // another thread this call sends a message, so that thread must be handling messages.
    GetWindowTextW(window, text, 512);
    return text;
}

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

SIZE WindowSize(HWND window) {
    RECT rect = WindowRect(window);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

POINT Centre(const RECT& rect) {
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

RECT WorkArea(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

bool CloseIsGreyed(HWND dialog) {
    UINT state = GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND);
    // GetMenuState answers -1 for a missing item. All its bits are set, so without the first test
    // it would pass for greyed.
    return state != static_cast<UINT>(-1) && (state & MF_GRAYED) != 0;
}

void Click(HWND dialog, int buttonId) {
    if (HWND button = GetDlgItem(dialog, buttonId))
        PostMessageW(button, BM_CLICK, 0, 0);
}

void PressEscape(HWND dialog) {
    // The dialog's message loop turns the key into the IDCANCEL command.
    PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(dialog, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

void PressEnter(HWND dialog) {
    // In the last argument the low word is a repeat count of 1 and 0x1C is Enter's scan code. The
    // leading 0xC of the key-up marks a key that was down and is now released.
    PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageW(dialog, WM_KEYUP, VK_RETURN, 0xC01C0001);
}

void ClickCloseBox(HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }

void SendClose(HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }

}  // namespace DialogDriver
