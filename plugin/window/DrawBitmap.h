#pragma once
#include <windows.h>

namespace Window {

// Copies width x height pixels of bitmap, from its top left corner and without
// stretching, to (0, 0) of target. Where the area is larger than the bitmap,
// the target keeps what it had.
void DrawBitmap(HDC target, HBITMAP bitmap, int width, int height);

}  // namespace Window
