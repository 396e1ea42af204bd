// Export paths that pause 10 s between attempts with the module's fixed
// timings; they run as a test program of their own, beside the others.
#include <gtest/gtest.h>

#include "tests/common/test_env.h"
#include "tests/plugin/BrisomelModule.h"

namespace {

TEST(ExportsSlow, MissingDestinationFolderFailsOnlyItsPair) {
    ASSERT_NE(TestEnv::ServerPort(), 0);
    BrisomelModule& dll = BrisomelModule::Get();
    const std::wstring dir = TestEnv::MakeTempDir(L"exports-slow");
    const std::wstring missing = dir + L"\\no-such-folder\\f";
    const std::wstring urls = TestEnv::ServerUrlW("/bytes/100") + L" " + TestEnv::ServerUrlW("/bytes/200");
    const std::wstring paths = missing + L" " + dir + L"\\ok";
    EXPECT_EQ(dll.HTTPDownloadInSilent(urls.c_str(), paths.c_str()), 0);
    EXPECT_FALSE(TestFiles::Exists(missing));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(dir + L"\\ok", 200));
}

}  // namespace
