/*
 * Computes a centred position from the window's rectangle and a reference rectangle, clamps it to
 * the monitor's work area and moves the window there.
 */
#include "plugin/window/CenterWindow.h"

#include <algorithm>

namespace Window {

void CenterWindow(HWND window, HWND center) {
    if (center != nullptr && (!IsWindowVisible(center) || IsIconic(center)))
        center = nullptr;

    RECT own{};
    if (!GetWindowRect(window, &own))
        return;
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is set beforehand.
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(center ? center : window, MONITOR_DEFAULTTONEAREST),
                         &monitor))
        return;
    const RECT& area = monitor.rcWork;

    // Stays the reference when there is no usable center window.
    RECT around = area;
    if (center != nullptr)
        GetWindowRect(center, &around);

    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // For a 400 wide window around 1700 to 1900, left is (3600 - 400) / 2 = 1600; a work area
    // ending at 1920 then limits it to 1520.
    int left = (around.left + around.right - width) / 2;
    int top = (around.top + around.bottom - height) / 2;
    // Keep it on the work area; a window larger than the area keeps its top
    // left corner visible.
    left = std::max<int>(area.left, std::min<int>(left, area.right - width));
    top = std::max<int>(area.top, std::min<int>(top, area.bottom - height));

    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace Window
