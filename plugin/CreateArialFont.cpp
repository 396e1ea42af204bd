/*
 * Fixes every GDI font attribute except height and weight.
 */
#include "plugin/CreateArialFont.h"

HFONT CreateArialFont(int height, int weight) {
    // Width 0 lets GDI pick the width that suits the height.
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, L"Arial");
}
