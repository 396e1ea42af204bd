/*
 * Blits a bitmap through a temporary memory context.
 */
#include "plugin/window/DrawBitmap.h"

namespace Window {

void DrawBitmap(HDC target, HBITMAP bitmap, int width, int height) {
    HDC memory = CreateCompatibleDC(target);
    if (memory == nullptr)
        return;
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    // Deselects the bitmap before its context goes, leaving it free for the next selection.
    SelectObject(memory, previous);
    DeleteDC(memory);
}

}  // namespace Window
