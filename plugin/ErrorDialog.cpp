/*
 * Builds the connection-problem dialog and reduces the user's choice to one of two results. The
 * constructors prepare the texts and the font; work that needs a window waits for WM_INITDIALOG,
 * which loads the picture and the product name and picks the look. Painting then relies on that
 * picture, and the dialog stays up until a button or WM_CLOSE leads to EndDialog.
 */
#include "plugin/ErrorDialog.h"

#include "plugin/CreateArialFont.h"
#include "plugin/IsAlternateSkin.h"
#include "plugin/resources/ResourceIds.h"
#include "plugin/window/BackgroundPaint.h"
#include "plugin/window/CenterWindow.h"
#include "plugin/window/ModuleInstance.h"
#include "plugin/window/ResourceString.h"

namespace {

// Outer window sizes in pixels, frame included, as MoveWindow takes them.
const SIZE ordinarySize{500, 375};
const SIZE alternateSize{497, 389};

}  // namespace

ErrorDialog::ErrorDialog()
    : ErrorDialog(Window::LoadResourceString(IDS_CONNECTION_PROBLEM), std::wstring(),
                  std::wstring(), std::wstring()) {}

ErrorDialog::ErrorDialog(const std::wstring& message, const std::wstring& cancelCaption,
                         const std::wstring& tryAgainCaption, const std::wstring& title)
    : Window::Dialog(IDD_ERROR),
      font(CreateArialFont(-12, FW_NORMAL)),
      title(title),
      message(message),
      cancelCaption(cancelCaption),
      tryAgainCaption(tryAgainCaption) {}

ErrorDialog::~ErrorDialog() = default;

bool ErrorDialog::ProcessWindowMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog();
        return false;  // no default focus
    case WM_CLOSE:
        EndDialog(Cancel);
        result = 0;
        return true;
    case WM_PAINT:
        OnPaint();
        result = 0;
        return true;
    case WM_COMMAND:
        // Button clicks only; Escape (IDCANCEL) and other notifications are not ours.
        if (HIWORD(wParam) != BN_CLICKED)
            return false;
        // The first button is the cancelling one, so IDC_BUTTON_1 gives 2 and IDC_BUTTON_2 gives
        // 1.
        switch (LOWORD(wParam)) {
        case IDC_BUTTON_1:
            EndDialog(Cancel);
            result = 0;
            return true;
        case IDC_BUTTON_2:
            EndDialog(TryAgain);
            result = 0;
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

void ErrorDialog::OnInitDialog() {
    HWND window = Handle();
    background.Reset(LoadBitmapW(Window::ModuleInstance(), MAKEINTRESOURCEW(IDB_HEADER)));
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    productName = Window::LoadResourceString(IDS_PRODUCT_NAME);

    SIZE size = ordinarySize;
    // In the ordinary look the stored title and captions stay unused and the template's own
    // remain.
    if (IsAlternateSkin(productName)) {
        SetWindowTextW(window, title.c_str());
        SetDlgItemTextW(window, IDC_BUTTON_1, cancelCaption.c_str());
        SetDlgItemTextW(window, IDC_BUTTON_2, tryAgainCaption.c_str());
        size = alternateSize;
    }
    // The position 0, 0 is provisional: the window gets its final size first and is then centred.
    MoveWindow(window, 0, 0, size.cx, size.cy, FALSE);
    Window::CenterWindow(window, GetParent(window));
}

void ErrorDialog::OnPaint() {
    Window::BackgroundPaint paint(Handle(), background.Get(), font.Get());
    const int width = paint.Width();
    const int height = paint.Height();
    // A band 60 pixels high around the middle: a height of 340 gives 140 to 200. Text that needs
    // more room is cut off there.
    RECT textPlace{16, height / 2 - 30, width, height / 2 + 30};
    DrawTextW(paint.Context(), message.c_str(), static_cast<int>(message.size()), &textPlace,
              DT_WORDBREAK | DT_END_ELLIPSIS);
}
