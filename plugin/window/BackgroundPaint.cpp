/*
 * Sets up a dialog's paint context in the constructor and restores it in the destructor.
 */
#include "plugin/window/BackgroundPaint.h"

#include "plugin/window/DrawBitmap.h"

namespace Window {

BackgroundPaint::BackgroundPaint(HWND window, HBITMAP background, HFONT font) : paint(window) {
    RECT client{};
    GetClientRect(window, &client);
    width = client.right - client.left;
    height = client.bottom - client.top;

    HDC context = paint.Context();
    DrawBitmap(context, background, width, height);
    previousFont = SelectObject(context, font);
    SetBkMode(context, TRANSPARENT);
}

// This body runs before the paint member is destroyed, so the context is still valid when the font
// goes back.
BackgroundPaint::~BackgroundPaint() {
    SelectObject(paint.Context(), previousFont);
}

}  // namespace Window
