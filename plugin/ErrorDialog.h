#pragma once
// Tells the user that the installation could not be completed because of
// connection problems and lets them choose "Try Again" (result 1) or
// "Cancel" (result 2, also for closing the window).
#include <windows.h>

#include <string>

#include "plugin/window/Dialog.h"
#include "plugin/window/GdiObject.h"

class ErrorDialog : public Window::Dialog {
public:
    enum Result { TryAgain = 1, Cancel = 2 };

    // The connection-problem text from the module's string resource.
    ErrorDialog();
    // The caller's message; captions and title are shown in the alternate look only.
    ErrorDialog(const std::wstring& message, const std::wstring& cancelCaption,
                const std::wstring& tryAgainCaption, const std::wstring& title);

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    ~ErrorDialog() override;

private:
    void OnInitDialog();
    void OnPaint();

    Window::GdiObject<HFONT> font;
    Window::GdiObject<HBITMAP> background;
    std::wstring title;
    std::wstring message;
    std::wstring cancelCaption;
    std::wstring tryAgainCaption;
    std::wstring productName;
};
