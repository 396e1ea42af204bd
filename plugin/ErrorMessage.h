#pragma once
// Shows a bold heading and a message body over a picture with an information
// symbol, with one "OK" button (result 1; closing the window gives 2).
#include <windows.h>

#include <string>

#include "plugin/window/Dialog.h"
#include "plugin/window/GdiObject.h"

class ErrorMessage : public Window::Dialog {
public:
    enum Result { Ok = 1, Closed = 2 };

    ErrorMessage(const std::wstring& heading, const std::wstring& body);

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    ~ErrorMessage() override;

private:
    void OnInitDialog();
    void OnPaint();

    Window::GdiObject<HFONT> font;
    Window::GdiObject<HFONT> boldFont;
    Window::GdiObject<HBITMAP> background;
    std::wstring heading;
    std::wstring body;
};
