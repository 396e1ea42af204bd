#pragma once
#include <windows.h>

namespace Window {

// One WM_PAINT: BeginPaint on construction, EndPaint on destruction.
class PaintScope {
public:
    explicit PaintScope(HWND window) : window(window) { context = BeginPaint(window, &paint); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() { EndPaint(window, &paint); }

    HDC Context() const { return context; }

private:
    HWND window;
    PAINTSTRUCT paint{};
    HDC context = nullptr;
};

}  // namespace Window
