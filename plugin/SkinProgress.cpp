/*
 * Drives a subclassed progress bar by sending it messages, while every message it receives passes
 * on to the control's own procedure.
 */
#include "plugin/SkinProgress.h"

#include <commctrl.h>

SkinProgress::~SkinProgress() = default;

bool SkinProgress::ProcessWindowMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
    switch (message) {
    case WM_PAINT:
        // Declined: the control paints itself.
        result = 0;
        return false;
    default:
        return false;
    }
}

// Both limits travel as 16-bit halves of one LPARAM, so only 0 to 65535 survive.
void SkinProgress::SetRange(int low, int high) {
    SendMessageW(Handle(), PBM_SETRANGE, 0, MAKELPARAM(low, high));
}

void SkinProgress::SetPos(int position) { SendMessageW(Handle(), PBM_SETPOS, position, 0); }
