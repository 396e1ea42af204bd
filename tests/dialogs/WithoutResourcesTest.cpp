// This program carries none of the module's resources, so no dialog template
// is found and no dialog can be created. The silent path needs no window: it
// runs the task on the calling thread.
#include <gtest/gtest.h>

#include "plugin/ErrorDialog.h"
#include "plugin/ErrorMessage.h"
#include "plugin/ProgressDialog.h"
#include "plugin/WindowMessages.h"
#include "tests/common/test_env.h"

TEST(WithoutResourcesTest, DialogsThatCannotBeCreatedAnswerMinusOne) {
    ErrorDialog error;
    // A null owner is valid, so the failure is the missing template's -1, not the 0 given for a
    // bad owner handle.
    EXPECT_EQ(error.DoModal(nullptr), -1);
    ErrorMessage message(L"Heading", L"Body");
    EXPECT_EQ(message.DoModal(nullptr), -1);
}

TEST(WithoutResourcesTest, AProgressDialogThatCannotBeCreatedDownloadsNothingAndIsNoSuccess) {
    const std::wstring path = TestEnv::MakeTempDir(L"noresources-progress") + L"\\file.bin";
    ProgressDialog dialog({TestEnv::ServerUrlW("/bytes/1000")}, {path});
    EXPECT_EQ(dialog.DoModal(nullptr), -1);
    EXPECT_FALSE(dialog.succeeded);
    // The directory is made for this test, so a file at this path could only come from the
    // download having run.
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(WithoutResourcesTest, RunWithoutAWindowDownloadsAndPostsTheEndToThisThread) {
    const std::wstring dir = TestEnv::MakeTempDir(L"noresources-silent");
    struct Case {
        const char* name;
        std::vector<std::wstring> urls, paths;
        bool succeeded;
    };
    const Case cases[] = {
        {"one file", {TestEnv::ServerUrlW("/bytes/5000")}, {dir + L"\\a.bin"}, true},
        {"nothing to do", {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressDialog dialog(c.urls, c.paths);
        dialog.Run();
        EXPECT_EQ(dialog.succeeded, c.succeeded);
        MSG message{};
        // The handle -1 limits the search to messages posted to the thread itself, not to a
        // window. Peeking does not wait, so the message must already be queued when Run returns.
        EXPECT_TRUE(PeekMessageW(&message, reinterpret_cast<HWND>(-1), WM_DOWNLOAD_FINISHED,
                                 WM_DOWNLOAD_FINISHED, PM_REMOVE));
        EXPECT_EQ(message.hwnd, nullptr);
        // The first peek removed its message, so a second match would mean the end was posted
        // twice. An empty queue here also keeps one case from satisfying the next.
        EXPECT_FALSE(PeekMessageW(&message, reinterpret_cast<HWND>(-1), WM_DOWNLOAD_FINISHED,
                                  WM_DOWNLOAD_FINISHED, PM_REMOVE));
    }
    EXPECT_TRUE(TestEnv::FileMatchesPattern(dir + L"\\a.bin", 5000));
}
