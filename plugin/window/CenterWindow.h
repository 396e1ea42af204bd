#pragma once
#include <windows.h>

namespace Window {

// Centres window on center, or, when center is null, hidden or minimised, on
// the work area of the monitor nearest to the window. The result is moved as
// far as needed to lie within that monitor's work area. Z order and size stay.
void CenterWindow(HWND window, HWND center);

}  // namespace Window
