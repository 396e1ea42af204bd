#pragma once
#include <windows.h>

#include <atomic>

namespace Window {

// A modal dialog made from a dialog template of this module, with its
// messages routed to ProcessWindowMessage (the message map) of the derived class.
class Dialog {
public:
    // Handles one message: true when handled, with its result in result;
    // false leaves the message to the default dialog processing.
    virtual bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result) = 0;
    virtual ~Dialog();

    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Shows the dialog modally, owned by owner (may be null), and returns the
    // result given to EndDialog; -1 when the window could not be created or
    // when a message handler failed, which ends the dialog at once; 0 when
    // owner is not a window.
    virtual INT_PTR DoModal(HWND owner);

    // The dialog's window; null while it is not shown. May be read from any thread.
    HWND Handle() const { return window.load(); }

protected:
    explicit Dialog(UINT templateId);

    void EndDialog(INT_PTR result);

private:
    static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    UINT templateId;
    std::atomic<HWND> window;
};

}  // namespace Window
