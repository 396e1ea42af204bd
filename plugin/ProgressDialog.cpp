#include "plugin/ProgressDialog.h"

#include <commctrl.h>

#include "plugin/CreateArialFont.h"
#include "plugin/IsAlternateSkin.h"
#include "plugin/WindowMessages.h"
#include "plugin/resources/ResourceIds.h"
#include "plugin/window/BackgroundPaint.h"
#include "plugin/window/CenterWindow.h"
#include "plugin/window/ModuleInstance.h"
#include "plugin/window/ResourceString.h"

namespace {

const int windowWidth = 497;
const int windowHeight = 389;
const RECT barPlace{25, 163, 25 + 420, 163 + 20};
const COLORREF separatorColour = RGB(160, 160, 160);

}  // namespace

ProgressDialog::ProgressDialog(const std::vector<std::wstring>& urls,
                               const std::vector<std::wstring>& paths)
    : ProgressDialog(urls, paths, Window::LoadResourceString(IDS_DOWNLOAD_STATUS), std::wstring()) {}

ProgressDialog::ProgressDialog(const std::vector<std::wstring>& urls,
                               const std::vector<std::wstring>& paths,
                               const std::wstring& statusText, const std::wstring& title)
    : Window::Dialog(IDD_PROGRESS),
      percent(0),
      succeeded(true),
      font(CreateArialFont(-11, FW_NORMAL)),
      task(urls, paths),
      statusText(statusText),
      title(title) {}

ProgressDialog::~ProgressDialog() {
    if (worker.joinable())
        worker.join();
}

INT_PTR ProgressDialog::DoModal(HWND owner) {
    // The template's progress bar is a common control.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);

    const INT_PTR result = Window::Dialog::DoModal(owner);
    // Only the task's completion message ends the dialog with 1. Any other end
    // leaves the download unfinished or not even started: never a success.
    if (result != 1)
        succeeded = false;
    return result;
}

bool ProgressDialog::ProcessWindowMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return false;  // no default focus
    case WM_DOWNLOAD_PROGRESS:
        OnProgress();
        result = 0;
        return true;
    case WM_CLOSE:
        // The user cannot close the dialog; only the task ends it.
        result = 0;
        return true;
    case WM_PAINT:
        OnPaint();
        result = 0;
        return true;
    case WM_DOWNLOAD_FINISHED:
        EndDialog(1);
        result = 0;
        return true;
    default:
        return false;
    }
}

void ProgressDialog::OnInitDialog() {
    HWND window = Handle();
    // A task runs once: a second showing of the same object ends at once.
    if (worker.joinable()) {
        EndDialog(-1);
        return;
    }

    EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    background.Reset(LoadBitmapW(Window::ModuleInstance(), MAKEINTRESOURCEW(IDB_HEADER)));
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    productName = Window::LoadResourceString(IDS_PRODUCT_NAME);

    HWND next = GetDlgItem(window, IDC_BUTTON_1);
    HWND back = GetDlgItem(window, IDC_BUTTON_2);
    if (IsAlternateSkin(productName)) {
        SetWindowTextW(window, title.c_str());
        SetWindowTextW(next, nextCaption.c_str());
        SetWindowTextW(back, backCaption.c_str());
        EnableWindow(next, FALSE);
        EnableWindow(back, FALSE);
    } else {
        ShowWindow(next, SW_HIDE);
        ShowWindow(back, SW_HIDE);
    }

    MoveWindow(window, 0, 0, windowWidth, windowHeight, FALSE);
    Window::CenterWindow(window, GetParent(window));

    if (progress.SubclassWindow(GetDlgItem(window, IDC_PROGRESS_BAR)))
        MoveWindow(progress.Handle(), barPlace.left, barPlace.top, barPlace.right - barPlace.left,
                   barPlace.bottom - barPlace.top, FALSE);
    progress.SetRange(0, 100);
    progress.SetPos(0);

    // Throws when no thread can be started; the dialog then ends with -1.
    worker = std::thread([this] { Run(); });
}

void ProgressDialog::OnProgress() {
    progress.SetPos(percent.load());
    UpdateWindow(Handle());
}

void ProgressDialog::OnPaint() {
    Window::BackgroundPaint paint(Handle(), background.Get(), font.Get());
    HDC context = paint.Context();
    const int height = paint.Height();
    RECT textPlace{25, height / 2 - 33, paint.Width(), height / 2};
    DrawTextW(context, statusText.c_str(), static_cast<int>(statusText.size()), &textPlace,
              DT_WORDBREAK | DT_END_ELLIPSIS);

    if (IsAlternateSkin(productName)) {
        HPEN pen = CreatePen(PS_SOLID, 1, separatorColour);
        HGDIOBJ previousPen = SelectObject(context, pen);
        MoveToEx(context, 15, 314, nullptr);
        LineTo(context, 482, 314);
        SelectObject(context, previousPen);
        DeleteObject(pen);
    }
}

void ProgressDialog::Run() {
    try {
        if (!task.Run(*this))
            succeeded = false;
    } catch (...) {
        succeeded = false;
    }
    PostFinished();
}

void ProgressDialog::PostFinished() {
    HWND window = Handle();
    // The dialog ends only on this message, so it must arrive: a full queue
    // (after very many progress messages) refuses a post, which is retried
    // while the window exists. With no window it goes to this thread's queue.
    while (!PostMessageW(window, WM_DOWNLOAD_FINISHED, 0, 0) && window != nullptr &&
           IsWindow(window))
        Sleep(20);
}
