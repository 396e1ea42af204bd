#include "plugin/window/SubclassedWindow.h"

namespace Window {

namespace {

const wchar_t objectProperty[] = L"Brisomel.Window.SubclassedWindow";

}  // namespace

SubclassedWindow::~SubclassedWindow() { UnsubclassWindow(); }

bool SubclassedWindow::SubclassWindow(HWND target) {
    if (window != nullptr || target == nullptr || GetPropW(target, objectProperty) != nullptr)
        return false;
    if (!SetPropW(target, objectProperty, this))
        return false;
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProcedure)));
    if (previous == nullptr) {
        RemovePropW(target, objectProperty);
        return false;
    }
    window = target;
    original = previous;
    return true;
}

void SubclassedWindow::UnsubclassWindow() {
    if (window == nullptr)
        return;
    // Only put the old procedure back while ours is in place; someone who
    // subclassed after us would otherwise lose theirs.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == &WindowProcedure)
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropW(window, objectProperty);
    window = nullptr;
    original = nullptr;
}

LRESULT CALLBACK SubclassedWindow::WindowProcedure(HWND target, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
    auto* self = static_cast<SubclassedWindow*>(GetPropW(target, objectProperty));
    if (self == nullptr)
        return DefWindowProcW(target, message, wParam, lParam);
    const WNDPROC own = self->original;

    LRESULT result = 0;
    bool handled = false;
    // No exception may travel through the system's window code; a failing
    // handler leaves the message to the window's own procedure.
    try {
        handled = self->ProcessWindowMessage(message, wParam, lParam, result);
    } catch (...) {
        handled = false;
    }
    if (message == WM_NCDESTROY) {
        // The window goes: hand it back before its own procedure cleans up.
        self->UnsubclassWindow();
        return CallWindowProcW(own, target, message, wParam, lParam);
    }
    if (handled)
        return result;
    return CallWindowProcW(own, target, message, wParam, lParam);
}

}  // namespace Window
