/*
 * Registers a window class and creates a window from it at the given rectangle, which is destroyed
 * with the object.
 */
#include "tests/dialogs/OwnerWindow.h"

namespace {

const wchar_t className[] = L"BrisomelTestOwner";

void RegisterOnce() {
    // Runs on the first call only, because registering the same class name twice fails.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
}

}  // namespace

OwnerWindow::OwnerWindow(const RECT& place, bool visible) {
    RegisterOnce();
    // The call takes width and height, so left 100 and right 500 become a width of 400.
    window = CreateWindowExW(0, className, L"Installer", WS_OVERLAPPEDWINDOW, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr && visible) {
        ShowWindow(window, SW_SHOWNOACTIVATE);
        UpdateWindow(window);
    }
}

OwnerWindow::~OwnerWindow() {
    if (window != nullptr)
        DestroyWindow(window);
}
