// The download task against the local server, with short timings so that the
// retry paths run quickly.
#include "plugin/DownloadTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>

#include "hftp/IServiceFactory.h"
#include "plugin/ProgressDialog.h"
#include "plugin/ServiceFactory.h"
#include "tests/common/test_env.h"
#include "tests/plugin/UniqueId.h"

namespace {

DownloadTask::Settings Fast() {
    DownloadTask::Settings s;
    s.pollIntervalMs = 100;
    s.retryPauseMs = 200;
    s.stallTimeoutSeconds = 1;
    return s;
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadAll(const std::wstring& path) {
    std::ifstream in(TestEnv::Narrow(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool RunTask(const std::vector<std::wstring>& urls, const std::vector<std::wstring>& paths,
             const DownloadTask::Settings& settings = Fast()) {
    ProgressDialog dialog{{}, {}};
    DownloadTask task(urls, paths, settings);
    return task.Run(dialog);
}

class DownloadTaskTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(TestEnv::ServerPort(), 0);
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = TestEnv::MakeTempDir(TestEnv::Widen(info->name()));
        id = UniqueId(info->name());
    }
    std::wstring File(const wchar_t* name) const { return dir + L"\\" + name; }
    std::wstring Url(const std::string& path) const { return TestEnv::ServerUrlW(path); }
    // How many requests the server has seen for /flaky/<id><suffix>/...
    int FlakyCount(const std::string& suffix) {
        const std::wstring out = File(L"count.txt");
        EXPECT_TRUE(RunTask({Url("/count/" + id + suffix)}, {out}));
        return std::atoi(ReadAll(out).c_str());
    }
    std::string Flaky(const std::string& suffix, int failures, int size) const {
        return "/flaky/" + id + suffix + "/" + std::to_string(failures) + "/" + std::to_string(size);
    }
    std::wstring dir;
    std::string id;
};

TEST_F(DownloadTaskTest, DownloadsEveryPairByteExactAndLeavesNoEngineThread) {
    const int threadsBefore = TestEnv::ProcessThreadCount();
    const std::vector<std::wstring> urls = {Url("/bytes/1000"), Url("/bytes/300000"),
                                            Url("/bytes/70000?nolength=1"), Url("/redirect/3")};
    const std::vector<std::wstring> paths = {File(L"a"), File(L"b"), File(L"c"), File(L"d")};
    EXPECT_TRUE(RunTask(urls, paths));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(paths[0], 1000));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(paths[1], 300000));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(paths[2], 70000));
    EXPECT_EQ(ReadAll(paths[3]), "done");
    EXPECT_EQ(TestEnv::ProcessThreadCount(), threadsBefore);
    // The engine starts afresh for the next task.
    EXPECT_TRUE(RunTask({Url("/bytes/10")}, {File(L"e")}));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"e"), 10));
    EXPECT_EQ(TestEnv::ProcessThreadCount(), threadsBefore);
}

TEST_F(DownloadTaskTest, EveryPairGetsItsOwnAttempts) {
    // Each of the two needs four attempts; a completed first pair must not cut
    // the second one short.
    EXPECT_TRUE(RunTask({Url(Flaky("a", 3, 500)), Url(Flaky("b", 3, 700))}, {File(L"a"), File(L"b")}));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"a"), 500));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"b"), 700));
    EXPECT_EQ(FlakyCount("a"), 4);
    EXPECT_EQ(FlakyCount("b"), 4);
}

TEST_F(DownloadTaskTest, EightAttemptsAtMostAndTheWalkGoesOn) {
    EXPECT_FALSE(RunTask({Url(Flaky("c", 8, 5000)), Url("/bytes/700")}, {File(L"c"), File(L"d")}));
    EXPECT_EQ(FlakyCount("c"), 8);
    EXPECT_FALSE(Exists(File(L"c")));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"d"), 700));
    // The eighth attempt still counts.
    EXPECT_TRUE(RunTask({Url(Flaky("e", 7, 5000))}, {File(L"e")}));
    EXPECT_EQ(FlakyCount("e"), 8);
}

TEST_F(DownloadTaskTest, OneFailedPairFailsTheTask) {
    for (bool failingFirst : {false, true}) {
        std::vector<std::wstring> urls = {Url("/bytes/100"), Url("/status/404")};
        if (failingFirst) std::swap(urls[0], urls[1]);
        EXPECT_FALSE(RunTask(urls, {File(L"x"), File(L"y")})) << failingFirst;
        EXPECT_TRUE(TestEnv::FileMatchesPattern(File(failingFirst ? L"y" : L"x"), 100));
        EXPECT_FALSE(Exists(File(failingFirst ? L"x" : L"y")));
    }
}

TEST_F(DownloadTaskTest, FailedAttemptsLeaveNoPartialFile) {
    struct Case {
        const char* path;
        unsigned attempts;
    };
    const Case broken[] = {
        {"/drop/5000?length=100000", 2},  // the server closes the connection mid-body
        // The server stops sending: the stall limit ends the attempt, which is
        // retried. After data, the client library's speed window makes it last
        // several seconds more than the limit.
        {"/stall/0?length=100000", 2},
        {"/stall/5000?length=100000", 1},
        {"/status/500", 2},
    };
    for (const auto& c : broken) {
        const std::wstring file = File(L"broken");
        auto settings = Fast();
        settings.maxAttempts = c.attempts;
        EXPECT_FALSE(RunTask({Url(c.path)}, {file}, settings)) << c.path;
        EXPECT_FALSE(Exists(file)) << c.path;
    }
}

TEST_F(DownloadTaskTest, MissingDestinationFolderFailsOnlyItsPair) {
    auto settings = Fast();
    settings.maxAttempts = 3;
    const std::wstring missing = dir + L"\\no-such-folder\\f.bin";
    EXPECT_FALSE(RunTask({Url("/bytes/100"), Url("/bytes/200")}, {missing, File(L"ok")}, settings));
    EXPECT_FALSE(Exists(missing));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"ok"), 200));
}

TEST_F(DownloadTaskTest, BadUrlsFail) {
    const std::wstring bad[] = {
        L"https://127.0.0.1:" + std::to_wstring(TestEnv::ServerPort()) + L"/bytes/10",
        L"ftp://127.0.0.1:" + std::to_wstring(TestEnv::ServerPort()) + L"/bytes/10",
        L"http://no-such-host.invalid/bytes/10",
        Url("/bytes/10") + L"\tx",
        L"not a url",
    };
    auto settings = Fast();
    settings.maxAttempts = 2;
    for (const auto& url : bad) {
        EXPECT_FALSE(RunTask({url}, {File(L"bad")}, settings)) << TestEnv::Narrow(url);
        EXPECT_FALSE(Exists(File(L"bad")));
    }
}

TEST_F(DownloadTaskTest, EmptyBodyKeepsAnOldFile) {
    const std::wstring file = File(L"old");
    std::ofstream(TestEnv::Narrow(file)) << "old content";
    EXPECT_TRUE(RunTask({Url("/bytes/0")}, {file}));
    EXPECT_EQ(ReadAll(file), "old content");
}

TEST_F(DownloadTaskTest, ErrorStatusDeletesAnOldFile) {
    const std::wstring file = File(L"old");
    std::ofstream(TestEnv::Narrow(file)) << "old content";
    EXPECT_FALSE(RunTask({Url("/status/404")}, {file}));
    EXPECT_FALSE(Exists(file));
}

TEST_F(DownloadTaskTest, PairsFollowTheShorterList) {
    EXPECT_TRUE(RunTask({Url("/bytes/10"), Url("/bytes/20"), Url("/status/404")}, {File(L"a"), File(L"b")}));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"b"), 20));
    EXPECT_TRUE(RunTask({Url("/bytes/30")}, {File(L"c"), File(L"d")}));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"c"), 30));
    EXPECT_FALSE(Exists(File(L"d")));
}

TEST_F(DownloadTaskTest, NoPairIsNoSuccess) {
    const int threadsBefore = TestEnv::ProcessThreadCount();
    EXPECT_FALSE(RunTask({}, {}));
    EXPECT_FALSE(RunTask({Url("/bytes/10")}, {}));
    EXPECT_EQ(TestEnv::ProcessThreadCount(), threadsBefore);
    // A pair without a URL or a path gets no attempt and is not a downloaded file.
    EXPECT_FALSE(RunTask({L"", Url("/bytes/10")}, {File(L"a"), File(L"b")}));
    EXPECT_FALSE(Exists(File(L"a")));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"b"), 10));
    EXPECT_FALSE(RunTask({Url("/bytes/10")}, {L""}));
}

TEST_F(DownloadTaskTest, FactoryFailureIsAFailedAttempt) {
    auto settings = Fast();
    int calls = 0;
    settings.createFactory = [&calls]() -> std::shared_ptr<hftp::IServiceFactory> {
        if (++calls <= 2) throw std::runtime_error("no factory");
        return CreateServiceFactory();
    };
    EXPECT_TRUE(RunTask({Url("/bytes/100")}, {File(L"a")}, settings));
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"a"), 100));

    calls = 0;
    settings.maxAttempts = 3;
    settings.createFactory = [&calls]() -> std::shared_ptr<hftp::IServiceFactory> {
        ++calls;
        throw std::bad_alloc();
    };
    EXPECT_FALSE(RunTask({Url("/bytes/100"), Url("/bytes/100")}, {File(L"b"), File(L"c")}, settings));
    EXPECT_EQ(calls, 6);
}

}  // namespace
