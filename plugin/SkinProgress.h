#pragma once
// The progress dialog's bar: takes over the template's progress control and
// leaves its look and behaviour to the control itself.
#include <windows.h>

#include "plugin/window/SubclassedWindow.h"

class SkinProgress : public Window::SubclassedWindow {
public:
    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    ~SkinProgress() override;

    void SetRange(int low, int high);
    void SetPos(int position);
};
