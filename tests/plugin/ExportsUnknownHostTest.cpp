// An unknown host through the export, with the module's fixed timings; a
// program of its own, so that it runs beside the other slow one.
#include <gtest/gtest.h>

#include "tests/common/test_env.h"
#include "tests/plugin/BrisomelModule.h"

namespace {

TEST(ExportsSlow, UnknownHostFails) {
    // Whether an attempt pauses depends on which notices the failed name lookup
    // first, the engine or the reachability check: 8 attempts take 16 to 80 s.
    BrisomelModule& dll = BrisomelModule::Get();
    const std::wstring file = TestEnv::MakeTempDir(L"exports-slow-host") + L"\\f";
    EXPECT_EQ(dll.HTTPDownloadInSilent(L"http://no-such-host.invalid/bytes/10", file.c_str()), 0);
    EXPECT_FALSE(TestFiles::Exists(file));
}

}  // namespace
