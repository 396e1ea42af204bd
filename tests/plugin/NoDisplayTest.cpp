// Without a display no dialog can be created: the dialog exports must then
// report failure rather than a download that never ran.
#include <gtest/gtest.h>

#include "tests/common/test_env.h"
#include "tests/plugin/UniqueId.h"
#include "tests/plugin/BrisomelModule.h"

namespace {

TEST(NoDisplay, DownloadUnderADialogThatCannotBeShownFails) {
    ASSERT_NE(TestEnv::ServerPort(), 0);
    BrisomelModule& dll = BrisomelModule::Get();
    const std::wstring dir = TestEnv::MakeTempDir(L"no-display");
    const std::string id = UniqueId("nodisplay");
    const std::wstring url = TestEnv::ServerUrlW("/flaky/" + id + "/0/100");
    const std::wstring file = dir + L"\\f";

    EXPECT_EQ(dll.HTTPDownload(url.c_str(), file.c_str()), 0);
    EXPECT_EQ(dll.HTTPDownloadTranslated(url.c_str(), file.c_str(), L"s", L"t"), 0);
    EXPECT_FALSE(TestFiles::Exists(file));

    // Nothing was asked of the server; the silent download needs no display.
    const std::wstring count = dir + L"\\count";
    EXPECT_EQ(dll.HTTPDownloadInSilent(TestEnv::ServerUrlW("/count/" + id).c_str(), count.c_str()), 1);
    EXPECT_EQ(TestFiles::Read(count), "0");
    EXPECT_EQ(dll.HTTPDownloadInSilent(url.c_str(), file.c_str()), 1);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(file, 100));
}

TEST(NoDisplay, DialogExportsGiveTheirFailureResults) {
    BrisomelModule& dll = BrisomelModule::Get();
    EXPECT_EQ(dll.ShowErrorWindow(), 0);
    EXPECT_EQ(dll.ShowErrorWindowTranslated(L"m", L"c", L"t", L"x"), 0);
    EXPECT_EQ(dll.ShowErrorMessage(L"h", L"b"), 1);
}

}  // namespace
