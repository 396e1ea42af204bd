// The download task against the local server, with short timings so that the
// retry paths run quickly.
#include "plugin/DownloadTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "hftp/IServiceFactory.h"
#include "plugin/DownloadObserver.h"
#include "plugin/ProgressDialog.h"
#include "plugin/ServiceFactory.h"
#include "tests/common/test_env.h"
#include "tests/plugin/UniqueId.h"

namespace {

DownloadTask::Settings Fast() {
    DownloadTask::Settings s;
    s.pollIntervalMs = 100;
    s.retryPauseMs = 200;
    s.stallWindowMs = 1000;
    return s;
}

// Sets environment variables of this process for one scope and restores them.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const wchar_t*, std::wstring>> values) {
        for (const auto& v : values) {
            saved.emplace_back(v.first, Read(v.first));
            SetEnvironmentVariableW(v.first, v.second.c_str());
        }
    }
    ~ScopedEnvironment() {
        for (const auto& v : saved)
            SetEnvironmentVariableW(v.first, v.second.first ? v.second.second.c_str() : nullptr);
    }

private:
    static std::pair<bool, std::wstring> Read(const wchar_t* name) {
        wchar_t buffer[1024];
        const DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
        return {n > 0 && n < 1024, std::wstring(buffer, n < 1024 ? n : 0)};
    }
    std::vector<std::pair<const wchar_t*, std::pair<bool, std::wstring>>> saved;
};

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadAll(const std::wstring& path) {
    std::ifstream in(TestEnv::Narrow(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::uint64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// When the task's attempts start: each attempt makes its factory first.
class AttemptStarts {
public:
    std::function<std::shared_ptr<hftp::IServiceFactory>()> Factory() {
        return [this] {
            times.push_back(std::chrono::steady_clock::now());
            return CreateServiceFactory();
        };
    }
    // `count` attempts, each starting no earlier than `pauseMs` after the one before.
    void ExpectPausedBetween(std::size_t count, unsigned pauseMs) const {
        ASSERT_EQ(times.size(), count);
        for (std::size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(times[i] - times[i - 1]).count(),
                      pauseMs)
                << "attempt " << i + 1;
    }

private:
    std::vector<std::chrono::steady_clock::time_point> times;
};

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
    // Seconds between the requests the server has seen for <id><suffix>.
    std::vector<double> Gaps(const std::string& suffix) {
        const std::wstring out = File(L"times.txt");
        EXPECT_TRUE(RunTask({Url("/times/" + id + suffix)}, {out}));
        std::istringstream in(ReadAll(out));
        std::vector<double> gaps;
        double previous = 0, t = 0;
        for (bool first = true; in >> t; first = false) {
            if (!first) gaps.push_back(t - previous);
            previous = t;
        }
        return gaps;
    }
    // The server saw `count` gaps for <id><suffix>, each in [atLeast, below) seconds.
    void ExpectGaps(const std::string& suffix, std::size_t count, double atLeast, double below) {
        const auto gaps = Gaps(suffix);
        ASSERT_EQ(gaps.size(), count);
        for (double gap : gaps) {
            EXPECT_GE(gap, atLeast);
            EXPECT_LT(gap, below);
        }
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
    EXPECT_LE(TestEnv::ProcessThreadCount(), threadsBefore);
    // The engine starts afresh for the next task.
    EXPECT_TRUE(RunTask({Url("/bytes/10")}, {File(L"e")}));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"e"), 10));
    EXPECT_LE(TestEnv::ProcessThreadCount(), threadsBefore);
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

TEST_F(DownloadTaskTest, FailuresWaitForTheNextCheckCompletionsDoNot) {
    auto settings = Fast();
    settings.pollIntervalMs = 1000;
    // Two 500 answers, then the file: each failure is noticed at a check, so the
    // attempts keep the checks' spacing (and no 10-s pause follows an engine error).
    settings.retryPauseMs = 60000;
    const std::string failing = "/status-then/" + id + "a/2/500/4321";
    EXPECT_TRUE(RunTask({Url(failing)}, {File(L"a")}, settings));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"a"), 4321));
    ExpectGaps("a", 2, 0.5, 30.0);

    // A completed transfer ends its wait at once: five files well before five checks.
    settings.pollIntervalMs = 3000;
    std::vector<std::wstring> urls, paths;
    for (int i = 0; i < 5; ++i) {
        urls.push_back(Url("/bytes/" + std::to_string(100 + i)));
        paths.push_back(File((L"f" + std::to_wstring(i)).c_str()));
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(RunTask(urls, paths, settings));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(TestEnv::FileMatchesPattern(paths[i], 100 + i));
}

// A factory whose services have already failed when it returns them: the
// task's first check then finds both the failure and a server it cannot reach.
class FailedBeforeTheFirstCheck : public ServiceFactory {
public:
    using ServiceFactory::CreatePooledService;
    std::shared_ptr<hftp::IService> CreatePooledService(const std::wstring& url,
                                                        std::shared_ptr<hftp::IObserver> observer,
                                                        const hftp::ProxyInfo* proxy, const std::wstring& user,
                                                        const std::wstring& password, long timeout,
                                                        const std::vector<std::wstring>& headers) override {
        auto service = ServiceFactory::CreatePooledService(url, observer, proxy, user, password, timeout, headers);
        const auto* download = dynamic_cast<const DownloadObserver*>(observer.get());
        for (int i = 0; download && !download->IsFailed() && i < 500; ++i) Sleep(10);
        return service;
    }
};

TEST_F(DownloadTaskTest, AttemptsThatFailAtTheFirstCheckKeepItsSpacing) {
    // A closed port: the engine fails to connect and so does the check. Each
    // attempt still lasts a check interval, as when a later check notices it.
    DownloadTask::Settings s = Fast();
    s.pollIntervalMs = 400;
    s.maxAttempts = 4;
    s.createFactory = [] { return std::make_shared<FailedBeforeTheFirstCheck>(); };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunTask({L"http://127.0.0.1:1/bytes/10"}, {File(L"f")}, s));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 1.4);
    EXPECT_FALSE(Exists(File(L"f")));
}

TEST_F(DownloadTaskTest, TrickleBelowTheStallBoundIsRetriedAtOnce) {
    auto settings = Fast();
    settings.stallWindowMs = 1500;
    settings.retryPauseMs = 60000;
    // 5 bytes every 200 ms: 25 bytes/s, each burst well above the client
    // library's speed limits, yet fewer than 60 bytes in any 1.5 s.
    const std::string trickle = "/trickle-then/" + id + "t/2/20000?chunk=5&delay=200";
    EXPECT_TRUE(RunTask({Url(trickle)}, {File(L"t")}, settings));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"t"), 20000));
    // Judged over the whole window, and retried without the pause.
    ExpectGaps("t", 2, 0.75, 30.0);

    // Every attempt trickles: the file does not stay.
    const std::wstring file = File(L"u");
    std::ofstream(TestEnv::Narrow(file)) << "old content";
    settings.maxAttempts = 2;
    EXPECT_FALSE(RunTask({Url("/trickle-then/" + id + "u/99/20000?chunk=5&delay=200")}, {file}, settings));
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(FlakyCount("u"), 2);

    // Slow but above the bound (100 bytes every 100 ms for 3 s): it runs on.
    EXPECT_TRUE(RunTask({Url("/trickle-then/" + id + "v/1/3000?chunk=100&delay=100")}, {File(L"v")}, settings));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"v"), 3000));
    EXPECT_EQ(FlakyCount("v"), 1);
}

TEST_F(DownloadTaskTest, ReachabilityIsCheckedTheWayTheTransferGoes) {
    // About 1 s of transfer, so that the checks run while it is on its way.
    const std::string slow = "/bytes/20000?chunk=2000&delay=100";
    const std::wstring server = L"http://127.0.0.1:" + std::to_wstring(TestEnv::ServerPort());
    {
        // The host exists only for the proxy (the test server serves its routes
        // for any absolute URL): a direct check would fail every attempt.
        ScopedEnvironment env{{L"http_proxy", server}, {L"no_proxy", L""}};
        EXPECT_TRUE(RunTask({L"http://only-through-the-proxy.invalid" + TestEnv::Widen(slow)}, {File(L"p")}));
        EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"p"), 20000));
    }
    {
        // The URL's host is exempt: the check must not ask the (closed) proxy.
        ScopedEnvironment env{{L"http_proxy", L"http://127.0.0.1:1"}, {L"no_proxy", L"example.org, 127.0.0.1"}};
        EXPECT_TRUE(RunTask({Url(slow)}, {File(L"d")}));
        EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"d"), 20000));
    }
}

TEST_F(DownloadTaskTest, FailuresOutsideTheEnginePauseTheNextAttempt) {
    // A pause long against the checks: an attempt that followed at once would
    // start within about one check interval.
    auto settings = Fast();
    settings.retryPauseMs = 1500;
    settings.maxAttempts = 2;
    {
        // A destination folder that is missing.
        AttemptStarts starts;
        settings.createFactory = starts.Factory();
        EXPECT_FALSE(RunTask({Url("/bytes/100")}, {dir + L"\\no-such-folder\\f"}, settings));
        starts.ExpectPausedBetween(2, settings.retryPauseMs);
    }
    {
        // A failed check, at the first look; the server stays reachable. The
        // check is asked where the transfer connects.
        AttemptStarts starts;
        settings.createFactory = starts.Factory();
        std::vector<std::wstring> asked;
        settings.isReachable = [&asked](const std::wstring& checkUrl) {
            asked.push_back(checkUrl);
            return asked.size() > 1;
        };
        const std::string slow = "/trickle-then/" + id + "c/99/3000?chunk=500&delay=100";
        EXPECT_TRUE(RunTask({Url(slow)}, {File(L"c")}, settings));
        EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"c"), 3000));
        starts.ExpectPausedBetween(2, settings.retryPauseMs);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0], L"http://127.0.0.1:" + std::to_wstring(TestEnv::ServerPort()) + L"/");
    }
}

TEST_F(DownloadTaskTest, ACompletionDuringThePauseAfterAFailedCheckDoesNotCount) {
    // The check fails at once; the transfer (about 0.5 s) completes in the pause.
    auto settings = Fast();
    settings.retryPauseMs = 3000;
    for (unsigned attempts : {1u, 2u}) {
        const std::string suffix = "p" + std::to_string(attempts);
        const std::wstring file = File(TestEnv::Widen(suffix).c_str());
        bool failed = false;
        settings.isReachable = [&failed](const std::wstring&) { return std::exchange(failed, true); };
        settings.maxAttempts = attempts;
        const bool result =
            RunTask({Url("/trickle-then/" + id + suffix + "/99/3000?chunk=500&delay=100")}, {file}, settings);
        // Either way the file is whole: the completed transfer keeps it (the
        // call's answer does not say so), or the next attempt fetches it again.
        EXPECT_TRUE(TestEnv::FileMatchesPattern(file, 3000)) << attempts;
        EXPECT_EQ(result, attempts == 2);
        EXPECT_EQ(FlakyCount(suffix), static_cast<int>(attempts));
    }
}

TEST_F(DownloadTaskTest, ACheckThatFailsDuringTheTransferStartsTheFileAgain) {
    auto settings = Fast();
    settings.retryPauseMs = 1000;
    // 40,000 bytes over about 4 s: still on its way when the pause ends.
    const std::string slow = "/trickle-then/" + id + "m/99/40000?chunk=1000&delay=100";
    for (unsigned attempts : {1u, 2u}) {
        const std::wstring file = File((L"m" + std::to_wstring(attempts)).c_str());
        // Fails once, at the first check that finds part of the file written.
        std::uint64_t sizeAtFailure = 0;
        settings.isReachable = [&](const std::wstring&) {
            if (sizeAtFailure) return true;
            const std::uint64_t size = FileSize(file);
            if (size == 0 || size >= 40000) return true;
            sizeAtFailure = size;
            return false;
        };
        AttemptStarts starts;
        settings.createFactory = starts.Factory();
        settings.maxAttempts = attempts;
        const bool result = RunTask({Url(slow)}, {file}, settings);
        EXPECT_GT(sizeAtFailure, 0u);
        if (attempts == 1) {
            // The partial file goes with the cancelled transfer.
            EXPECT_FALSE(result);
            EXPECT_FALSE(Exists(file));
        } else {
            // Paused, then fetched again from its first byte.
            EXPECT_TRUE(result);
            EXPECT_TRUE(TestEnv::FileMatchesPattern(file, 40000));
            starts.ExpectPausedBetween(2, settings.retryPauseMs);
        }
    }
    EXPECT_EQ(FlakyCount("m"), 3);
}

TEST_F(DownloadTaskTest, PathsMeanWhatTheSystemMakesOfThem) {
    // Relative to the current folder.
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(dir.c_str()));
    const bool relative = RunTask({Url("/bytes/50")}, {L"relative.bin"});
    SetCurrentDirectoryW(previous);
    EXPECT_TRUE(relative);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"relative.bin"), 50));
    // A device is written to as the system does.
    EXPECT_TRUE(RunTask({Url("/bytes/5000")}, {L"NUL"}));
    // Deleting a read-only old file is refused, so an error leaves it as it was.
    const std::wstring readOnly = File(L"read-only");
    std::ofstream(TestEnv::Narrow(readOnly)) << "old content";
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(RunTask({Url("/status/404")}, {readOnly}));
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadAll(readOnly), "old content");
}

TEST_F(DownloadTaskTest, FailedAttemptsLeaveNoPartialFile) {
    struct Case {
        const char* path;
        unsigned attempts;
    };
    const Case broken[] = {
        {"/drop/5000?length=100000", 2},  // the server closes the connection mid-body
        // The server stops sending: the stall bound ends the attempt, which is retried.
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
    EXPECT_LE(TestEnv::ProcessThreadCount(), threadsBefore);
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
