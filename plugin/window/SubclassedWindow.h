#pragma once
#include <windows.h>

namespace Window {

// Takes over the window procedure of an existing window (a dialog's control)
// and routes its messages to ProcessWindowMessage first; what that leaves
// goes to the window's own procedure.
class SubclassedWindow {
public:
    // Handles one message: true when handled, with its result in result;
    // false passes the message on to the window's own procedure.
    virtual bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result) = 0;
    // Gives the window its own procedure back if it still exists.
    virtual ~SubclassedWindow();

    SubclassedWindow(const SubclassedWindow&) = delete;
    SubclassedWindow& operator=(const SubclassedWindow&) = delete;

    // False when window is null, already taken over, or cannot be subclassed.
    bool SubclassWindow(HWND window);
    void UnsubclassWindow();

    // The subclassed window; null before SubclassWindow and after it is gone.
    HWND Handle() const { return window; }

protected:
    SubclassedWindow() = default;

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window = nullptr;
    WNDPROC original = nullptr;
};

}  // namespace Window
