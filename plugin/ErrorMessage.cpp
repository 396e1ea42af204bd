/*
 * Runs a modal notice with a single button. The constructor copies both texts and creates a plain
 * and a bold font; WM_INITDIALOG then loads the picture and fixes the window's size, and each
 * WM_PAINT draws heading and body anew over that picture. The button and WM_CLOSE end the dialog
 * with different results.
 */
#include "plugin/ErrorMessage.h"

#include "plugin/CreateArialFont.h"
#include "plugin/resources/ResourceIds.h"
#include "plugin/window/BackgroundPaint.h"
#include "plugin/window/CenterWindow.h"
#include "plugin/window/ModuleInstance.h"

namespace {

const int windowWidth = 448;
const int windowHeight = 190;
const int textLeft = 80;  // right of the picture's information symbol

}  // namespace

ErrorMessage::ErrorMessage(const std::wstring& heading, const std::wstring& body)
    : Window::Dialog(IDD_MESSAGE),
      font(CreateArialFont(-12, FW_NORMAL)),
      boldFont(CreateArialFont(-12, FW_BOLD)),
      heading(heading),
      body(body) {}

ErrorMessage::~ErrorMessage() = default;

bool ErrorMessage::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return false;  // no default focus
    case WM_CLOSE:
        EndDialog(Closed);
        result = 0;
        return true;
    case WM_PAINT:
        OnPaint();
        result = 0;
        return true;
    case WM_COMMAND:
        // The control id alone is not enough, since a button can send other notifications under
        // the same id; those go back as unhandled.
        if (LOWORD(wParam) == IDC_BUTTON_1 && HIWORD(wParam) == BN_CLICKED) {
            EndDialog(Ok);
            result = 0;
            return true;
        }
        return false;
    default:
        return false;
    }
}

void ErrorMessage::OnInitDialog() {
    HWND window = Handle();
    background.Reset(LoadBitmapW(Window::ModuleInstance(), MAKEINTRESOURCEW(IDB_INFORMATION)));
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    MoveWindow(window, 0, 0, windowWidth, windowHeight, FALSE);
    Window::CenterWindow(window, GetParent(window));
}

void ErrorMessage::OnPaint() {
    Window::BackgroundPaint paint(Handle(), background.Get(), boldFont.Get());
    HDC context = paint.Context();
    const int width = paint.Width();
    const int height = paint.Height();
    RECT headingPlace{textLeft, 25, width, height / 2};
    DrawTextW(context, heading.c_str(), static_cast<int>(heading.size()), &headingPlace,
              DT_WORDBREAK | DT_END_ELLIPSIS);
    // Painting starts with the bold font for the heading; without this switch the body would come
    // out bold too.
    SelectObject(context, font.Get());
    // Starts 20 pixels below the heading's top, so the layout counts on a heading of one line; 30
    // pixels stay free on the right.
    RECT bodyPlace{textLeft, 45, width - 30, height};
    DrawTextW(context, body.c_str(), static_cast<int>(body.size()), &bodyPlace,
              DT_WORDBREAK | DT_END_ELLIPSIS);
}
