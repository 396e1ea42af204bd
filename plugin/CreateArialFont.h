#pragma once
#include <windows.h>

// A new Arial font of the given height (negative: character height in pixels)
// and weight; the caller deletes it. Null when it cannot be made.
HFONT CreateArialFont(int height, int weight);
