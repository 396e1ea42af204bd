// The exports' retry paths with the module's fixed timings: every failed
// attempt waits for the next 2-s check, so these run as a program of their own,
// beside the others.
#include "tests/plugin/ExportsFixture.h"

#include <atomic>
#include <thread>

namespace {

TEST_F(ExportsTest, AFailingPairMakesTheWholeListFail) {
    const std::wstring urls = Url("/bytes/100") + L" " + Url("/status/404") + L" " + Url("/bytes/300");
    const std::wstring paths = File(L"f1") + L" " + File(L"f2") + L" " + File(L"f3");
    EXPECT_EQ(dll.HTTPDownload(urls.c_str(), paths.c_str()), 0);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"f1"), 100));
    EXPECT_FALSE(TestFiles::Exists(File(L"f2")));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"f3"), 300));
    EXPECT_EQ(dll.HTTPDownloadInSilent(urls.c_str(), paths.c_str()), 0);
}

TEST_F(ExportsTest, EightAttemptsPerFile) {
    // Connections dropped by the server are retried at once.
    const std::wstring a = Url(Flaky("a", 7, 20000)) + L" " + Url(Flaky("b", 7, 30000));
    const std::wstring pa = File(L"a") + L" " + File(L"b");
    EXPECT_EQ(dll.HTTPDownloadInSilent(a.c_str(), pa.c_str()), 1);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"a"), 20000));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"b"), 30000));
    EXPECT_EQ(FlakyCount("a"), 8);
    EXPECT_EQ(FlakyCount("b"), 8);

    const std::wstring c = Url(Flaky("c", 8, 20000));
    EXPECT_EQ(dll.HTTPDownload(c.c_str(), File(L"c").c_str()), 0);
    EXPECT_EQ(FlakyCount("c"), 8);
    EXPECT_FALSE(TestFiles::Exists(File(L"c")));
}

TEST_F(ExportsTest, RetriesAfterServerErrorsKeepTheSpacingOfTheChecks) {
    // 500 three times, then the file: the fourth attempt gets it.
    const std::wstring url = Url("/status-then/" + id + "/3/500/77777");
    EXPECT_EQ(dll.HTTPDownloadInSilent(url.c_str(), File(L"r").c_str()), 1);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"r"), 77777));
    const auto times = Arrivals("");
    ASSERT_EQ(times.size(), 4u);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 1.0) << i;
}

TEST_F(ExportsTest, ARelativePathNamesOneFileForTheWholeCall) {
    // Another thread of the caller moves the current folder during the first
    // attempt, to a folder that holds an old file of the same name; then the
    // attempt fails. Its partial file goes, the retry writes where the call
    // began, and the other folder's file stays as it was.
    const std::wstring a = File(L"a"), b = File(L"b");
    ASSERT_TRUE(CreateDirectoryW(a.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(b.c_str(), nullptr));
    TestFiles::Write(b + L"\\rel.bin", "old content");
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(a.c_str()));
    std::atomic<bool> moved{false};
    std::thread mover([&] {
        for (int i = 0; i < 2000 && !TestFiles::Exists(a + L"\\rel.bin"); ++i) Sleep(5);
        moved = SetCurrentDirectoryW(b.c_str()) != FALSE;
    });
    // The first request sends 10 bytes, waits 1.5 s, then drops the connection.
    const int result = dll.HTTPDownloadInSilent(Url(Flaky("", 1, 20000) + "?after=1500").c_str(), L"rel.bin");
    mover.join();
    SetCurrentDirectoryW(previous);
    EXPECT_TRUE(moved);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(a + L"\\rel.bin", 20000));
    // Compared whole, not printed: the other folder's file is either the old text or the download.
    EXPECT_TRUE(TestFiles::Read(b + L"\\rel.bin") == "old content");
    EXPECT_EQ(FlakyCount(""), 2);
}

}  // namespace
