#include "plugin/window/Dialog.h"

#include "plugin/window/ModuleInstance.h"

namespace Window {

namespace {

const wchar_t objectProperty[] = L"Brisomel.Window.Dialog";

// Messages whose result is the dialog procedure's return value itself rather
// than DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message) {
    switch (message) {
    case WM_INITDIALOG:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
    case WM_COMPAREITEM:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return true;
    default:
        return false;
    }
}

}  // namespace

Dialog::Dialog(UINT templateId) : templateId(templateId), window(nullptr) {}

Dialog::~Dialog() = default;

INT_PTR Dialog::DoModal(HWND owner) {
    return DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(templateId), owner, &DialogProcedure,
                           reinterpret_cast<LPARAM>(this));
}

void Dialog::EndDialog(INT_PTR result) {
    if (HWND own = Handle())
        ::EndDialog(own, result);
}

INT_PTR CALLBACK Dialog::DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lParam);
        if (!SetPropW(window, objectProperty, self)) {
            ::EndDialog(window, -1);
            return FALSE;
        }
        self->window.store(window);
    } else {
        // Messages before WM_INITDIALOG (WM_SETFONT and the creation messages)
        // find no object and get the default processing.
        self = static_cast<Dialog*>(GetPropW(window, objectProperty));
        if (self == nullptr)
            return FALSE;
    }

    INT_PTR answer = FALSE;
    // No exception may travel through the system's dialog code into the
    // caller: a failing handler ends the dialog with -1.
    try {
        LRESULT result = 0;
        if (self->ProcessWindowMessage(message, wParam, lParam, result)) {
            if (ReturnsResultDirectly(message)) {
                answer = static_cast<INT_PTR>(result);
            } else {
                SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
                answer = TRUE;
            }
        }
    } catch (...) {
        ::EndDialog(window, -1);
        answer = FALSE;
    }

    if (message == WM_NCDESTROY) {
        RemovePropW(window, objectProperty);
        self->window.store(nullptr);
    }
    return answer;
}

}  // namespace Window
