// The progress dialog over real downloads from the local test server.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "plugin/ProgressDialog.h"
#include "tests/common/test_env.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/plugin/UniqueId.h"

using namespace DialogDriver;

namespace {

// The server holds the answer for id until the test releases it, so that the
// dialog is still up whatever the load: then 18 blocks of 1000 bytes, 150 ms
// apart, for the bar to follow.
std::string SlowBody(const std::string& id) { return "/hold/" + id + "/20000?at=2000&delay=150&chunk=1000"; }
const std::uint64_t slowSize = 20000;
void Release(const std::string& id) { TestEnv::ServerGet("/release/" + id); }

RECT ChildPlace(HWND dialog, HWND child) {
    RECT rect = WindowRect(child);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

TEST(ProgressDialogTest, CannotBeClosedAndEndsItselfWhenTheDownloadIsDone) {
    const std::wstring path = TestEnv::MakeTempDir(L"progress-close") + L"\\file.bin";
    const std::string id = UniqueId("progress-close");
    ProgressDialog dialog({TestEnv::ServerUrlW(SlowBody(id))}, {path});

    struct {
        bool found = false;
        bool closeGreyed = false;
        bool nextVisible = true, backVisible = true;
        bool minimizable = false;
        SIZE size{};
        POINT centre{}, workCentre{};
        RECT bar{};
        LRESULT rangeLow = -1, rangeHigh = -1;
        bool stillOpen = false;
        std::wstring title;
        std::vector<int> positions;
    } seen;

    INT_PTR result = ShowAndDrive([&] { return dialog.DoModal(nullptr); }, [&](HWND window) {
        if (!(seen.found = window != nullptr)) {
            Release(id);
            return;
        }
        seen.title = Text(window);
        seen.closeGreyed = CloseIsGreyed(window);
        seen.nextVisible = IsWindowVisible(GetDlgItem(window, 1001)) != FALSE;
        seen.backVisible = IsWindowVisible(GetDlgItem(window, 1002)) != FALSE;
        seen.minimizable = (GetWindowLongW(window, GWL_STYLE) & WS_MINIMIZEBOX) != 0;
        seen.size = WindowSize(window);
        seen.centre = Centre(WindowRect(window));
        seen.workCentre = Centre(WorkArea(window));
        HWND bar = GetDlgItem(window, 138);
        seen.bar = ChildPlace(window, bar);
        PBRANGE range{};
        SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        seen.rangeLow = range.iLow;
        seen.rangeHigh = range.iHigh;

        // Every way a user has to close a window.
        ClickCloseBox(window);
        SendClose(window);
        PressEscape(window);
        PressEnter(window);
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        Sleep(500);
        seen.stillOpen = IsWindow(window) && IsWindowVisible(window);
        Release(id);

        // Watch the bar until the dialog goes by itself.
        while (IsWindow(window)) {
            DWORD_PTR pos = 0;
            if (SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 500, &pos))
                seen.positions.push_back(static_cast<int>(pos));
            Sleep(50);
        }
    });

    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, L"Veloquin Installation");
    EXPECT_TRUE(seen.closeGreyed);
    EXPECT_FALSE(seen.nextVisible);
    EXPECT_FALSE(seen.backVisible);
    EXPECT_TRUE(seen.minimizable);
    EXPECT_EQ(seen.size.cx, 497);
    EXPECT_EQ(seen.size.cy, 389);
    EXPECT_NEAR(seen.centre.x, seen.workCentre.x, 1);
    EXPECT_NEAR(seen.centre.y, seen.workCentre.y, 1);
    EXPECT_EQ(seen.bar.left, 25);
    EXPECT_EQ(seen.bar.top, 163);
    EXPECT_EQ(seen.bar.right - seen.bar.left, 420);
    EXPECT_EQ(seen.bar.bottom - seen.bar.top, 20);
    EXPECT_EQ(seen.rangeLow, 0);
    EXPECT_EQ(seen.rangeHigh, 100);
    EXPECT_TRUE(seen.stillOpen);

    // The dialog ended itself, on the task's completion, with the file in place.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(dialog.succeeded);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(path, slowSize));

    // The bar followed the download: it only moved forward and got past the start.
    ASSERT_FALSE(seen.positions.empty());
    EXPECT_TRUE(std::is_sorted(seen.positions.begin(), seen.positions.end()));
    EXPECT_GT(seen.positions.back(), 0);
    EXPECT_LE(seen.positions.back(), 100);
}

TEST(ProgressDialogTest, WithNothingToDownloadItEndsAtOnceWithoutSuccess) {
    ProgressDialog dialog({}, {});
    INT_PTR result = ShowAndDrive([&] { return dialog.DoModal(nullptr); }, [](HWND) {});
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(dialog.succeeded);
}

TEST(ProgressDialogTest, CallersStatusTextAndOrdinaryTitle) {
    // The caller's title shows only in the alternate look.
    const std::string id = UniqueId("progress-title");
    ProgressDialog dialog({TestEnv::ServerUrlW("/hold/" + id + "/6000")},
                          {TestEnv::MakeTempDir(L"progress-title") + L"\\file.bin"},
                          L"Fetching the parts...", L"Own title");
    std::wstring title;
    bool found = false;
    INT_PTR result = ShowAndDrive([&] { return dialog.DoModal(nullptr); }, [&](HWND window) {
        if ((found = window != nullptr))
            title = Text(window);
        Release(id);
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(dialog.succeeded);
    EXPECT_EQ(title, L"Veloquin Installation");
}

TEST(ProgressDialogTest, ADialogThatCannotBeCreatedRunsNothingAndIsNoSuccess) {
    const std::wstring path = TestEnv::MakeTempDir(L"progress-nowindow") + L"\\file.bin";
    ProgressDialog dialog({TestEnv::ServerUrlW("/bytes/1000")}, {path});
    // An owner that is no window makes the dialog's creation fail (the
    // platform answers 0 for it, -1 for the other failures).
    HWND notAWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7ffe));
    ASSERT_FALSE(IsWindow(notAWindow));
    EXPECT_LE(dialog.DoModal(notAWindow), 0);
    EXPECT_FALSE(dialog.succeeded);
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}
