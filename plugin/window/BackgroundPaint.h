#pragma once
#include <windows.h>

#include "plugin/window/PaintScope.h"

namespace Window {

// One WM_PAINT of a dialog whose client area shows a picture with text on it:
// begins painting, draws background over the client area as DrawBitmap does,
// selects font with a transparent text background, and on destruction puts
// the previous font back and ends painting.
class BackgroundPaint {
public:
    BackgroundPaint(HWND window, HBITMAP background, HFONT font);
    BackgroundPaint(const BackgroundPaint&) = delete;
    BackgroundPaint& operator=(const BackgroundPaint&) = delete;
    ~BackgroundPaint();

    HDC Context() const { return paint.Context(); }
    // Of the client area.
    int Width() const { return width; }
    int Height() const { return height; }

private:
    PaintScope paint;
    int width = 0;
    int height = 0;
    HGDIOBJ previousFont = nullptr;
};

}  // namespace Window
