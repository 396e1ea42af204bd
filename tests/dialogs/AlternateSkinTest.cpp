// The dialogs' alternate look: this program carries the module's resources
// with the product name "pWemo".
#include <gtest/gtest.h>

#include <memory>

#include "plugin/ErrorDialog.h"
#include "plugin/ProgressDialog.h"
#include "plugin/window/ResourceString.h"
#include "tests/common/test_env.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/plugin/UniqueId.h"

using namespace DialogDriver;

TEST(AlternateSkinTest, ResourcesSelectTheAlternateLook) {
    // Guards the premise of the other tests: the name in this program's resources has to be the
    // one that IsAlternateSkin accepts.
    ASSERT_EQ(Window::LoadResourceString(134), L"pWemo");
}

// In this look the title and captions come from the constructor, so a dialog built without them
// shows empty ones. ErrorDialogTest passes such texts too and expects the template's own to stay.
// The size tells the looks apart as well: 497 by 389 here, 500 by 375 there.
TEST(AlternateSkinTest, ErrorDialogShowsTheCallersTitleAndCaptions) {
    struct Case {
        const char* name;
        bool own;  // the translated constructor
        const wchar_t* title;
        const wchar_t* cancel;
        const wchar_t* tryAgain;
    };
    const Case cases[] = {
        {"plain: all empty", false, L"", L"", L""},
        {"translated", true, L"Own title", L"Abort", L"Retry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = c.own ? std::make_unique<ErrorDialog>(L"Message", c.cancel, c.tryAgain, c.title)
                            : std::make_unique<ErrorDialog>();
        std::wstring title, cancel, tryAgain;
        SIZE size{};
        bool found = false;
        // The empty title passed last makes the driver take any dialog of this thread. The
        // default, installationTitle, would match neither case, and the driver would wait in vain.
        INT_PTR result = ShowAndDrive(
            [&] { return dialog->DoModal(nullptr); },
            [&](HWND window) {
                // This runs on the driver thread, where a failed ASSERT would leave just the
                // lambda. The outcome is therefore stored and checked after ShowAndDrive has
                // joined the thread.
                if (!(found = window != nullptr))
                    return;
                title = Text(window);
                cancel = Text(GetDlgItem(window, 1001));
                tryAgain = Text(GetDlgItem(window, 1002));
                size = WindowSize(window);
                // The click comes last, since the controls can no longer be read once the dialog
                // has ended.
                Click(window, 1002);
            },
            L"");
        ASSERT_TRUE(found);
        EXPECT_EQ(result, ErrorDialog::TryAgain);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_EQ(tryAgain, c.tryAgain);
        EXPECT_EQ(size.cx, 497);
        EXPECT_EQ(size.cy, 389);
    }
}

TEST(AlternateSkinTest, ProgressDialogShowsTheTitleAndDisabledEmptyButtons) {
    struct Case {
        const char* name;
        bool own;  // the translated constructor
        const wchar_t* title;
    };
    const Case cases[] = {
        {"plain: empty title", false, L""},
        {"translated", true, L"Own title"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server holds the answer until the dialog has been read.
        const std::string id = UniqueId("alternate-progress");
        // The same id goes into the hold URL and the release request, which ties the release to
        // this download.
        const std::vector<std::wstring> urls{TestEnv::ServerUrlW("/hold/" + id + "/6000")};
        const std::vector<std::wstring> paths{TestEnv::MakeTempDir(L"alternate-progress") + L"\\f.bin"};
        auto dialog = c.own ? std::make_unique<ProgressDialog>(urls, paths, L"Status", c.title)
                            : std::make_unique<ProgressDialog>(urls, paths);
        // Each flag starts as the opposite of what is expected below, so one that was never read
        // cannot pass.
        struct {
            bool found = false;
            std::wstring title, next, back;
            bool nextVisible = false, backVisible = false;
            bool nextEnabled = true, backEnabled = true;
            bool closeGreyed = false;
            SIZE size{};
        } seen;
        INT_PTR result = ShowAndDrive(
            [&] { return dialog->DoModal(nullptr); },
            [&](HWND window) {
                if (!(seen.found = window != nullptr)) {
                    // The answer is released on this path too: DoModal may still be waiting for
                    // the download, and the test would wait with it.
                    TestEnv::ServerGet("/release/" + id);
                    return;
                }
                HWND next = GetDlgItem(window, 1001);
                HWND back = GetDlgItem(window, 1002);
                seen.title = Text(window);
                seen.next = Text(next);
                seen.back = Text(back);
                seen.nextVisible = IsWindowVisible(next) != FALSE;
                seen.backVisible = IsWindowVisible(back) != FALSE;
                seen.nextEnabled = IsWindowEnabled(next) != FALSE;
                seen.backEnabled = IsWindowEnabled(back) != FALSE;
                seen.closeGreyed = CloseIsGreyed(window);
                seen.size = WindowSize(window);
                // From here the download can finish and the dialog can end, so everything has to
                // be read before this request.
                TestEnv::ServerGet("/release/" + id);
            },
            L"");
        ASSERT_TRUE(seen.found);
        // The driver clicks nothing, and both buttons are expected to be disabled, so 1 has to
        // come from the finished download.
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(dialog->succeeded);
        EXPECT_EQ(seen.title, c.title);
        EXPECT_EQ(seen.next, L"");
        EXPECT_EQ(seen.back, L"");
        EXPECT_TRUE(seen.nextVisible);
        EXPECT_TRUE(seen.backVisible);
        EXPECT_FALSE(seen.nextEnabled);
        EXPECT_FALSE(seen.backEnabled);
        EXPECT_TRUE(seen.closeGreyed);
        EXPECT_EQ(seen.size.cx, 497);
        EXPECT_EQ(seen.size.cy, 389);
    }
}
