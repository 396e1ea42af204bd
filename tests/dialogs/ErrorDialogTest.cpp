// The error dialog and the message dialog, driven as a user would.
#include <gtest/gtest.h>

#include "plugin/ErrorDialog.h"
#include "plugin/ErrorMessage.h"
#include "plugin/IsAlternateSkin.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/dialogs/OwnerWindow.h"

using namespace DialogDriver;

namespace {

// One way to end a dialog: act runs on the driver thread with the dialog's window, and expected is
// what DoModal must then return.
struct UserAction {
    const char* name;
    void (*act)(HWND dialog);
    INT_PTR expected;
};

// Button 1001 is Cancel in the error dialog and OK in the message dialog; 1002 is Try Again.
void ClickButton1(HWND dialog) { Click(dialog, 1001); }
void ClickButton2(HWND dialog) { Click(dialog, 1002); }

// Escape and Enter end neither dialog; the button that ends it afterwards
// decides the result, and it is one whose result differs from what the key
// would have given, had it ended the dialog (IDCANCEL 2 or IDOK 1, or 0).
// Set when the dialog outlived the keys.
bool stayedAfterKeys = false;

void Wait(HWND dialog) {
    // The keys and commands were only posted, so the dialog gets time to handle them before it is
    // looked at. The flag is written on the driver thread and read after ShowAndDrive has joined
    // it, so it needs no lock.
    Sleep(400);
    stayedAfterKeys = IsWindow(dialog) && IsWindowVisible(dialog);
}

void EscapeThenButton2(HWND dialog) {
    PressEscape(dialog);
    // The command is posted as well as the key, so the dialog's answer to IDCANCEL is tested even
    // if the key never becomes that command.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    Wait(dialog);
    Click(dialog, 1002);
}

// For the message dialog: OK gives 1, while an Escape that ended it as IDCANCEL would give 2.
void EscapeThenButton1(HWND dialog) {
    PressEscape(dialog);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    Wait(dialog);
    Click(dialog, 1001);
}

void EnterThenButton1(HWND dialog) {
    PressEnter(dialog);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    Wait(dialog);
    Click(dialog, 1001);
}

// The reverse of the Escape case for the message dialog: the close box gives 2, while an Enter
// taken as IDOK would give 1.
void EnterThenCloseBox(HWND dialog) {
    PressEnter(dialog);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    Wait(dialog);
    ClickCloseBox(dialog);
}

bool AfterKeys(void (*act)(HWND)) {
    // Actions are recognised by their address. A new action that presses keys has to be added
    // here, or RunUserActions will not check that the dialog outlived them.
    return act == &EscapeThenButton2 || act == &EscapeThenButton1 || act == &EnterThenButton1 ||
           act == &EnterThenCloseBox;
}

// Shows a fresh dialog for each case, acts on it and checks the result.
template <class Dialog, std::size_t N, class Make>
void RunUserActions(const UserAction (&cases)[N], Make make) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is shared by all cases, so a true left by an earlier one would hide a dialog
        // that the keys did end.
        stayedAfterKeys = false;
        Dialog dialog = make();
        bool found = false;
        // No title is passed, so the driver looks for installationTitle. A dialog with another
        // title counts as not found.
        INT_PTR result = ShowAndDrive([&] { return dialog.DoModal(nullptr); },
                                      [&](HWND window) {
                                          found = window != nullptr;
                                          if (found)
                                              c.act(window);
                                      });
        // EXPECT and not ASSERT, so one failing case does not keep the later ones from running.
        EXPECT_TRUE(found);
        EXPECT_EQ(result, c.expected);
        if (AfterKeys(c.act)) {
            EXPECT_TRUE(stayedAfterKeys);
        }
    }
}

}  // namespace

TEST(ErrorDialogTest, ResultOfEachWayToEndIt) {
    const UserAction cases[] = {
        {"Try Again", &ClickButton2, ErrorDialog::TryAgain},
        {"Cancel", &ClickButton1, ErrorDialog::Cancel},
        {"close box", &ClickCloseBox, ErrorDialog::Cancel},
        {"WM_CLOSE", &SendClose, ErrorDialog::Cancel},
        {"Escape does nothing, then Try Again", &EscapeThenButton2, ErrorDialog::TryAgain},
        {"Enter does nothing, then Cancel", &EnterThenButton1, ErrorDialog::Cancel},
    };
    // Only the dialog type has to be named; the number of cases and the type of the maker are
    // deduced from the arguments.
    RunUserActions<ErrorDialog>(cases, [] { return ErrorDialog(); });
}

TEST(ErrorDialogTest, OrdinaryLookKeepsTemplateTextsAndIsCentredOnTheWorkArea) {
    // None of these captions, nor the title, may show up: the ordinary look keeps the template's
    // texts, as the expectations below say. The driver relies on it too, since it searches for the
    // template's title.
    ErrorDialog dialog(L"Custom message", L"Abort", L"Retry", L"Own title");
    struct {
        bool found = false;
        std::wstring title, cancel, tryAgain;
        SIZE size{};
        POINT centre{}, workCentre{};
        bool closeGreyed = true;
        bool buttonsVisible = false;
    } seen;
    INT_PTR result = ShowAndDrive([&] { return dialog.DoModal(nullptr); }, [&](HWND window) {
        if (!(seen.found = window != nullptr))
            return;
        seen.title = Text(window);
        seen.cancel = Text(GetDlgItem(window, 1001));
        seen.tryAgain = Text(GetDlgItem(window, 1002));
        seen.size = WindowSize(window);
        seen.centre = Centre(WindowRect(window));
        // The work area is that of the monitor the dialog is on, so the check does not depend on
        // which monitor that is.
        seen.workCentre = Centre(WorkArea(window));
        seen.closeGreyed = CloseIsGreyed(window);
        seen.buttonsVisible = IsWindowVisible(GetDlgItem(window, 1001)) &&
                              IsWindowVisible(GetDlgItem(window, 1002));
        Click(window, 1001);
    });
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(result, ErrorDialog::Cancel);
    EXPECT_EQ(seen.title, L"Veloquin Installation");
    EXPECT_EQ(seen.cancel, L"Cancel");
    EXPECT_EQ(seen.tryAgain, L"Try Again");
    EXPECT_EQ(seen.size.cx, 500);
    EXPECT_EQ(seen.size.cy, 375);
    // One pixel of slack covers the halving of odd lengths. In a work area from 0 to 1040, a
    // dialog 375 high placed at 332 ends at 707; its centre comes to 519, and that of the area to
    // 520.
    EXPECT_NEAR(seen.centre.x, seen.workCentre.x, 1);
    EXPECT_NEAR(seen.centre.y, seen.workCentre.y, 1);
    EXPECT_FALSE(seen.closeGreyed);
    EXPECT_TRUE(seen.buttonsVisible);
}

TEST(ErrorDialogTest, CentredOnAVisibleOwnerAndOnTheWorkAreaWhenTheOwnerIsHidden) {
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "visible owner" : "hidden owner");
        // The owner's centre is (340, 310), far enough in for a dialog of 500 by 375 to fit around
        // it: it would span 90 to 590 across and start about 122 down.
        OwnerWindow owner(RECT{40, 60, 640, 560}, visible);
        ASSERT_NE(owner.Handle(), nullptr);
        ErrorDialog dialog;
        POINT centre{}, expected{};
        HWND ownerSeen = nullptr;
        bool found = false;
        ShowAndDrive([&] { return dialog.DoModal(owner.Handle()); }, [&](HWND window) {
            if (!(found = window != nullptr))
                return;
            centre = Centre(WindowRect(window));
            // A hidden owner gives no position, so the work area is expected instead. The owner is
            // read back from the window, because a dialog centred on the work area must still
            // belong to it.
            expected = visible ? Centre(WindowRect(owner.Handle())) : Centre(WorkArea(window));
            ownerSeen = GetWindow(window, GW_OWNER);
            Click(window, 1002);
        });
        ASSERT_TRUE(found);
        EXPECT_EQ(ownerSeen, owner.Handle());
        EXPECT_NEAR(centre.x, expected.x, 1);
        EXPECT_NEAR(centre.y, expected.y, 1);
    }
}

TEST(ErrorDialogTest, StaysWithinTheWorkAreaWhenTheOwnerIsAtItsEdge) {
    // The owner's centre is (-50, 0). Centred there, a dialog 500 wide and 375 high would start at
    // about (-300, -187), outside a work area that begins at (0, 0), so it has to be moved in.
    OwnerWindow owner(RECT{-150, -100, 50, 100}, true);
    ErrorDialog dialog;
    RECT rect{}, area{};
    bool found = false;
    ShowAndDrive([&] { return dialog.DoModal(owner.Handle()); }, [&](HWND window) {
        if (!(found = window != nullptr))
            return;
        rect = WindowRect(window);
        area = WorkArea(window);
        Click(window, 1001);
    });
    ASSERT_TRUE(found);
    // All four edges are compared, so a shift that goes too far and leaves on the other side fails
    // as well.
    EXPECT_GE(rect.left, area.left);
    EXPECT_GE(rect.top, area.top);
    EXPECT_LE(rect.right, area.right);
    EXPECT_LE(rect.bottom, area.bottom);
}

TEST(ErrorMessageTest, OkGivesOneAndTheCloseBoxTwo) {
    // Each key case ends with the action whose result the key could not have given, so the result
    // alone already shows a key that ended the dialog.
    const UserAction cases[] = {
        {"OK", &ClickButton1, ErrorMessage::Ok},
        {"close box", &ClickCloseBox, ErrorMessage::Closed},
        {"WM_CLOSE", &SendClose, ErrorMessage::Closed},
        {"Escape does nothing, then OK", &EscapeThenButton1, ErrorMessage::Ok},
        {"Enter does nothing, then the close box", &EnterThenCloseBox, ErrorMessage::Closed},
    };
    RunUserActions<ErrorMessage>(cases, [] { return ErrorMessage(L"Heading", L"Body"); });
}

TEST(ErrorMessageTest, SizeTitleAndButton) {
    ErrorMessage dialog(L"A heading", L"A body");
    SIZE size{};
    POINT centre{}, workCentre{};
    std::wstring title, ok;
    bool found = false;
    // The texts given to the constructor are heading and body, not the title, so the driver finds
    // this dialog by the default title.
    ShowAndDrive([&] { return dialog.DoModal(nullptr); }, [&](HWND window) {
        if (!(found = window != nullptr))
            return;
        size = WindowSize(window);
        centre = Centre(WindowRect(window));
        workCentre = Centre(WorkArea(window));
        title = Text(window);
        ok = Text(GetDlgItem(window, 1001));
        Click(window, 1001);
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(size.cx, 448);
    EXPECT_EQ(size.cy, 190);
    EXPECT_NEAR(centre.x, workCentre.x, 1);
    EXPECT_NEAR(centre.y, workCentre.y, 1);
    EXPECT_EQ(title, L"Veloquin Installation");
    EXPECT_EQ(ok, L"OK");
}

TEST(IsAlternateSkinTest, OnlyTheExactNameSelectsIt) {
    EXPECT_TRUE(IsAlternateSkin(L"pWemo"));
    // The near misses cover an empty name, other letter case, a space on either side and a name
    // cut short: the comparison may neither trim, fold case nor accept a prefix.
    for (const wchar_t* other : {L"Veloquin", L"", L"pwemo", L"PWEMO", L"pWemo ", L" pWemo", L"pWem"})
        EXPECT_FALSE(IsAlternateSkin(other));
}
