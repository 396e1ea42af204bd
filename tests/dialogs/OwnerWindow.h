#pragma once
// A plain top-level window of the test that owns a dialog, as the installer's
// window does.
#include <windows.h>

class OwnerWindow {
public:
    OwnerWindow(const RECT& place, bool visible);
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    ~OwnerWindow();

    HWND Handle() const { return window; }

private:
    HWND window = nullptr;
};
