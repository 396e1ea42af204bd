// Pooled transfers end to end against the local server: what the observer
// receives for each kind of response, in which order and with which status.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <thread>

#include "tests/hftp/EngineTest.h"

namespace {

using hftp::DownloadState;

// Fixture for transfers that run on the engine's worker thread while the test thread waits. Test
// and transfer share the observer, so what it recorded can still be read after the service has
// been released.
class TransferTest : public EngineTest {
protected:
    // Runs one pooled GET to its end and releases it.
    std::shared_ptr<RecordingObserver> Run(const std::string& url, long timeout = 0) {
        auto observer = std::make_shared<RecordingObserver>();
        auto service = factory.CreatePooledService(TestEnv::Widen(url), observer, nullptr, L"",
                                                   L"", timeout, std::vector<std::wstring>());
        // An expectation, not an assertion: gtest's ASSERT macros return void and cannot stand in
        // a function with a result. After a wait that failed the caller still gets the observer,
        // so it must check the count of end notices before it indexes them.
        EXPECT_TRUE(observer->WaitForEnd()) << url;
        service.reset();
        return observer;
    }
};

// The status of the status line's own notice.
int StatusLineStatus(const RecordingObserver& observer) {
    // The first match wins: after a redirect that was followed, the status is the first answer's,
    // not the last. rfind with position 0 looks at the beginning of the line only, and -1 means
    // that no status line was recorded.
    for (const Notice& n : observer.Headers())
        if (n.lastHeader && n.lastHeader->rfind("HTTP/1.", 0) == 0)
            return n.httpStatus;
    return -1;
}

TEST_F(TransferTest, DownloadDeliversEveryByteWithTheNoticesInOrder) {
    auto observer = Run(TestEnv::ServerUrl("/bytes/100000"));
    const std::string body = observer->Body();
    ASSERT_EQ(body.size(), 100000u);
    // The size alone would miss blocks that were swapped; the pattern ties each byte to its
    // offset.
    EXPECT_TRUE(TestEnv::MatchesPattern(body.data(), body.size()));

    const auto notices = observer->Notices();
    ASSERT_GE(notices.size(), 3u);
    // Header lines first, then the data blocks, the end notice last.
    size_t i = 0;
    // The total that the next header notice must show. It changes only after the Content-Length
    // line has been checked, so that line itself still shows 0 and the one after it 100000.
    std::int64_t lengthBefore = 0;
    // Stops at the first notice that is not a header and leaves i there. The data loop goes on
    // from the same position, so a header line among the blocks fails its check.
    for (; i < notices.size() && notices[i].header; ++i) {
        const Notice& n = notices[i];
        EXPECT_EQ(n.state, hftp::Receiving);
        EXPECT_EQ(n.size, 0u);
        EXPECT_TRUE(n.dataNull);
        EXPECT_FALSE(n.errorCode);
        ASSERT_TRUE(n.lastHeader);
        // A line's notice shows the length read before it.
        EXPECT_EQ(n.total, lengthBefore);
        if (n.lastHeader->find("Content-Length:") != std::string::npos)
            lengthBefore = 100000;
    }
    EXPECT_EQ(notices[0].lastHeader, std::string("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(notices[0].httpStatus, 200);
    // The blank line that closes the headers. It stays the last header line in the later notices,
    // the end included.
    EXPECT_EQ(notices[i - 1].lastHeader, std::string("\r\n"));
    for (; i + 1 < notices.size(); ++i) {
        const Notice& n = notices[i];
        EXPECT_FALSE(n.header);
        EXPECT_EQ(n.state, hftp::Receiving);
        EXPECT_GT(n.size, 0u);
        // Blocks hold at most 4096 bytes, so 100000 bytes take 25 blocks or more: 24 full ones
        // make 98304 and leave 1696.
        EXPECT_LE(n.size, 4096u);
        EXPECT_FALSE(n.dataNull);
        EXPECT_FALSE(n.errorCode);
        EXPECT_EQ(n.total, 100000);
        EXPECT_EQ(n.lastHeader, std::string("\r\n"));
    }
    const Notice& end = notices.back();
    EXPECT_EQ(end.state, hftp::Completed);
    EXPECT_EQ(end.errorCode, 0);
    EXPECT_EQ(end.size, 0u);
    EXPECT_TRUE(end.dataNull);
    EXPECT_EQ(end.total, 100000);
    EXPECT_EQ(end.lastHeader, std::string("\r\n"));
    // The server's "Server: BaseHTTP/0.6 ..." line names a version too, but
    // only a line that begins with one is a status line.
    EXPECT_EQ(end.httpStatus, 200);
    EXPECT_EQ(observer->EndNotices().size(), 1u);
    // Every notice comes from the one shared worker, asked before every block.
    for (const Notice& n : notices)
        EXPECT_EQ(n.threadId, notices[0].threadId);
    // The callbacks run on another thread than the test, which is why the tests wait for a notice
    // before they read what was recorded.
    EXPECT_NE(notices[0].threadId, GetCurrentThreadId());
    EXPECT_GE(static_cast<size_t>(observer->SpeedQueries()), observer->Blocks().size());
}

// One row: the URL to fetch, and the state and libcurl code that its single end notice must carry.
// The name only labels a failure message.
struct EndCase {
    const char* name;
    std::string url;
    DownloadState state;
    int code;
};

// The expected codes fall into groups: 22 and 7 end as ConnectionFailed, 47 and 18 as
// TransferFailed, 1 and 3 as BadUrlOrHost. Code 0 goes with Completed.
TEST_F(TransferTest, EndStatesOfFailingAndRedirectedRequests) {
    const int port = TestEnv::ServerPort();
    // The port speaks plain HTTP. Code 1, libcurl's unsupported protocol, shows that the scheme
    // itself is refused before a TLS handshake could fail.
    const std::string https = "https://127.0.0.1:" + std::to_string(port) + "/bytes/10";
    // The redirect rows bracket the limit: 50 hops still complete, 51 end with code 47. The scheme
    // rule holds for redirect targets too, so an https or ftp target ends like a direct request
    // for one. The process id in the last path keeps test programs that run at the same time from
    // using the same path.
    const std::vector<EndCase> cases = {
        {"404 ended by the library", TestEnv::ServerUrl("/status/404"), hftp::ConnectionFailed, 22},
        {"500 ended by the library", TestEnv::ServerUrl("/status/500"), hftp::ConnectionFailed, 22},
        {"three redirects", TestEnv::ServerUrl("/redirect/3"), hftp::Completed, 0},
        {"fifty redirects", TestEnv::ServerUrl("/redirect/50"), hftp::Completed, 0},
        {"51 redirects", TestEnv::ServerUrl("/redirect/51"), hftp::TransferFailed, 47},
        {"https", https, hftp::BadUrlOrHost, 1},
        {"ftp", "ftp://127.0.0.1:" + std::to_string(port) + "/x", hftp::BadUrlOrHost, 1},
        {"file", "file:///c:/windows/win.ini", hftp::BadUrlOrHost, 1},
        {"redirect to https", TestEnv::ServerUrl("/redirect-to?url=" + https), hftp::BadUrlOrHost, 1},
        {"redirect to ftp", TestEnv::ServerUrl("/redirect-to?url=ftp://127.0.0.1/x"),
         hftp::BadUrlOrHost, 1},
        {"empty URL", "", hftp::BadUrlOrHost, 3},
        {"closed port", "http://127.0.0.1:1/", hftp::ConnectionFailed, 7},
        {"dropped mid-body", TestEnv::ServerUrl("/drop/5000?length=20000"), hftp::TransferFailed, 18},
        {"dropped after the headers", TestEnv::ServerUrl("/flaky/transfer-" + std::to_string(GetCurrentProcessId()) + "/1/1000"),
         hftp::TransferFailed, 18},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto observer = Run(c.url);
        const auto ends = observer->EndNotices();
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].state, c.state);
        EXPECT_EQ(ends[0].errorCode, c.code);
        EXPECT_EQ(ends[0].size, 0u);
        EXPECT_TRUE(ends[0].dataNull);
    }
}

TEST_F(TransferTest, ErrorStatusEndsWithoutDeliveringTheErrorBody) {
    auto observer = Run(TestEnv::ServerUrl("/status/404"));
    EXPECT_TRUE(observer->Blocks().empty());
    EXPECT_EQ(StatusLineStatus(*observer), 404);
}

TEST_F(TransferTest, UnauthorizedStatusReachesTheHeaderCallbackAndEndsAsFailed) {
    // With credentials always set the library lets a 401 through.
    auto observer = Run(TestEnv::ServerUrl("/status/401"));
    const auto ends = observer->EndNotices();
    ASSERT_EQ(ends.size(), 1u);
    // Unlike the 404, which ends with libcurl's code 22, this end carries no code. The status line
    // is still the last header seen, so the transfer was ended at that line, before another header
    // or a body byte came.
    EXPECT_EQ(ends[0].state, hftp::Failed);
    EXPECT_FALSE(ends[0].errorCode);
    EXPECT_EQ(ends[0].httpStatus, 401);
    EXPECT_EQ(ends[0].lastHeader->rfind("HTTP/1.1 401", 0), 0u);
    EXPECT_TRUE(observer->Blocks().empty());
    EXPECT_FALSE(observer->Notices().back().header);
}

TEST_F(TransferTest, StalledTransferEndsAtTheSpeedLimit) {
    // The server sends 1000 of the announced 100000 bytes and then goes quiet. With a time-out of
    // 1 second the transfer ends with code 28, libcurl's time-out, and the bytes that came before
    // the stall have been delivered.
    auto observer = Run(TestEnv::ServerUrl("/stall/1000?length=100000"), 1);
    const auto ends = observer->EndNotices();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].state, hftp::ConnectionFailed);
    EXPECT_EQ(ends[0].errorCode, 28);
    EXPECT_EQ(observer->BytesReceived(), 1000u);
}

// Without a Content-Length there is no announced size to fall short of, so the state is Completed
// and not TransferFailed. A total of 0 then means that the length is unknown, not that the body
// was empty.
TEST_F(TransferTest, BodyWithoutLengthCompletesWithTotalZero) {
    auto observer = Run(TestEnv::ServerUrl("/bytes/50000?nolength=1"));
    const std::string body = observer->Body();
    EXPECT_EQ(body.size(), 50000u);
    EXPECT_TRUE(TestEnv::MatchesPattern(body.data(), body.size()));
    const auto ends = observer->EndNotices();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].state, hftp::Completed);
    EXPECT_EQ(ends[0].total, 0);
}

TEST_F(TransferTest, ConnectionCloseHeaderStillDeliversTheWholeBody) {
    auto observer = Run(TestEnv::ServerUrl("/connection-close/30000"));
    const std::string body = observer->Body();
    EXPECT_EQ(body.size(), 30000u);
    EXPECT_TRUE(TestEnv::MatchesPattern(body.data(), body.size()));
    const auto ends = observer->EndNotices();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].state, hftp::Completed);
    EXPECT_EQ(ends[0].errorCode, 0);
    EXPECT_EQ(ends[0].total, 30000);
}

TEST_F(TransferTest, ObserverThatStopsAtItsFirstBlockHearsNothingMore) {
    auto observer = std::make_shared<RecordingObserver>();
    observer->stopAtBlock = 1;
    auto service = Get("/bytes/200000", observer);
    // Waits for bytes and not for the end, because a transfer stopped by its observer sends no end
    // notice.
    ASSERT_TRUE(observer->WaitForBytes(1));
    // The stop ends the transfer in the pool; a later release adds nothing.
    Sleep(300);
    service.reset();
    EXPECT_EQ(observer->Blocks().size(), 1u);
    EXPECT_TRUE(observer->EndNotices().empty());
    EXPECT_FALSE(observer->Notices().back().header);
}

TEST_F(TransferTest, ObserverThatRefusesAHeaderHearsNothingMore) {
    auto observer = std::make_shared<RecordingObserver>();
    observer->headerResult = false;
    auto service = Get("/bytes/1000", observer);
    // Released before the first line arrives, the transfer would end as Aborted.
    for (int i = 0; i < 1000 && observer->Notices().empty(); ++i)
        Sleep(10);
    // Leaves time for a second header line or an end notice to arrive, so that the count below
    // would show it.
    Sleep(100);
    service.reset();
    const auto notices = observer->Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].header);
}

TEST_F(TransferTest, RequestModeDeliversErrorBodiesAndCompletes) {
    auto observer = std::make_shared<RecordingObserver>();
    // The overload with a leading flag runs in request mode. The flag asks for the head alone when
    // true, and the empty text near the end is the request body, so this is a GET.
    auto service = factory.CreatePooledService(false, TestEnv::ServerUrlW("/status/404"), observer,
                                               nullptr, L"", L"", 0, "", {});
    ASSERT_TRUE(observer->WaitForEnd());
    service.reset();
    EXPECT_EQ(observer->Body(), "status 404\n");
    EXPECT_EQ(StatusLineStatus(*observer), 404);
    const auto ends = observer->EndNotices();
    ASSERT_EQ(ends.size(), 1u);
    // An HTTP error is no transfer error in this mode: the same 404 that ends a download with code
    // 22 completes with code 0 here, and the caller has to read the status from the headers.
    EXPECT_EQ(ends[0].state, hftp::Completed);
    EXPECT_EQ(ends[0].errorCode, 0);
}

TEST_F(TransferTest, RequestModeFollowsNoRedirectAndNoBodyAsksForTheHeadOnly) {
    auto redirected = std::make_shared<RecordingObserver>();
    auto service = factory.CreatePooledService(false, TestEnv::ServerUrlW("/redirect/2"), redirected,
                                               nullptr, L"", L"", 0, "", {});
    ASSERT_TRUE(redirected->WaitForEnd());
    service.reset();
    EXPECT_EQ(StatusLineStatus(*redirected), 302);
    EXPECT_EQ(redirected->EndNotices().at(0).state, hftp::Completed);

    auto head = std::make_shared<RecordingObserver>();
    // With the flag set no block arrives, yet the total is 5000, because the length is known from
    // the headers and not from counting bytes.
    service = factory.CreatePooledService(true, TestEnv::ServerUrlW("/bytes/5000"), head, nullptr,
                                          L"", L"", 0, "", {});
    ASSERT_TRUE(head->WaitForEnd());
    service.reset();
    EXPECT_TRUE(head->Blocks().empty());
    EXPECT_EQ(head->EndNotices().at(0).state, hftp::Completed);
    EXPECT_EQ(head->EndNotices().at(0).total, 5000);
}

TEST_F(TransferTest, BodiesArePostedExactlyAndEmptyBodiesMakeAGet) {
    // The length is given because the text holds a zero byte: a, zero, b, space, c and 0xFF make
    // six. Built from the literal alone, the string would end after the a.
    const std::string text("a\0b c\xff", 6);
    const std::vector<unsigned char> bytes = {0, 1, 2, 255, 0};
    // make wraps the overload under test, so that one loop can check them all; body and method are
    // what the server must report back.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<hftp::IService>(std::shared_ptr<RecordingObserver>)> make;
        std::string body;
        std::string method;
    };
    const std::wstring echo = TestEnv::ServerUrlW("/echo");
    // The lambdas hold references to echo, text and bytes, which live until the test ends and so
    // outlast the table.
    const std::vector<Case> cases = {
        {"text", [&](auto o) { return factory.CreatePooledService(echo, text, o, nullptr, L"", L"", 0); },
         text, "POST"},
        {"bytes", [&](auto o) { return factory.CreatePooledService(echo, bytes, o, nullptr, L"", L"", 0); },
         std::string(bytes.begin(), bytes.end()), "POST"},
        {"empty text",
         [&](auto o) { return factory.CreatePooledService(echo, std::string(), o, nullptr, L"", L"", 0); },
         "", "GET"},
        {"request mode",
         [&](auto o) { return factory.CreatePooledService(false, echo, o, nullptr, L"", L"", 0, text, {}); },
         text, "POST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto observer = std::make_shared<RecordingObserver>();
        auto service = c.make(observer);
        ASSERT_TRUE(observer->WaitForEnd());
        service.reset();
        EXPECT_EQ(observer->Body(), c.body);
        // The server reports the method it saw in an X-Method header. That line may stand anywhere
        // among the headers, so the flag gathers the comparison over all of them.
        bool methodSeen = false;
        for (const Notice& n : observer->Headers())
            methodSeen |= n.lastHeader == "X-Method: " + c.method + "\r\n";
        EXPECT_TRUE(methodSeen);
        EXPECT_EQ(observer->EndNotices().at(0).state, hftp::Completed);
    }
}

// The body of /auth is the Authorization value that the server received. Empty credentials are
// still sent, as a lone colon: its bits 00111010 are padded to 001110 and 100000, which are O and
// g, giving Og==.
TEST_F(TransferTest, CredentialsGoToTheUrlsHostOnly) {
    struct Case {
        std::wstring user, password;
        std::string authorization;
    };
    // Base64 of ":", "user:", "user:pw" and again ":" (a password alone is dropped).
    const std::vector<Case> cases = {{L"", L"", "Basic Og=="},
                                     {L"user", L"", "Basic dXNlcjo="},
                                     {L"user", L"pw", "Basic dXNlcjpwdw=="},
                                     {L"", L"pw", "Basic Og=="}};
    for (const Case& c : cases) {
        auto observer = std::make_shared<RecordingObserver>();
        auto service = factory.CreatePooledService(TestEnv::ServerUrlW("/auth"), observer, nullptr,
                                                   c.user, c.password, 0, {});
        ASSERT_TRUE(observer->WaitForEnd());
        service.reset();
        EXPECT_EQ(observer->Body(), c.authorization);
    }
    // Not sent on to another host after a redirect (localhost is another name).
    const std::string elsewhere =
        "http://localhost:" + std::to_string(TestEnv::ServerPort()) + "/auth";
    auto observer = std::make_shared<RecordingObserver>();
    auto service = factory.CreatePooledService(
        TestEnv::ServerUrlW("/redirect-to?url=" + elsewhere), observer, nullptr, L"user", L"pw", 0, {});
    ASSERT_TRUE(observer->WaitForEnd());
    service.reset();
    EXPECT_EQ(observer->EndNotices().at(0).state, hftp::Completed);
    // An empty body means that no Authorization value came with the second request; the transfer
    // itself still completes.
    EXPECT_EQ(observer->Body(), "");
}

TEST_F(TransferTest, HeaderLinesAreSentInOrderAndIdentityEncodingIsAsked) {
    auto observer = std::make_shared<RecordingObserver>();
    auto service = factory.CreatePooledService(TestEnv::ServerUrlW("/headers"), observer, nullptr,
                                               L"", L"", 0, {L"X-First: 1", L"X-Second: \u00e9"});
    ASSERT_TRUE(observer->WaitForEnd());
    service.reset();
    const std::string body = observer->Body();
    const size_t first = body.find("X-First: 1");
    const size_t second = body.find("X-Second: ");
    // Both positions are asserted first, since npos is the largest size_t and a missing second
    // line would pass the comparison.
    ASSERT_NE(first, std::string::npos) << body;
    ASSERT_NE(second, std::string::npos) << body;
    EXPECT_LT(first, second);
    EXPECT_NE(body.find("Accept-Encoding: identity"), std::string::npos) << body;
}

TEST_F(TransferTest, UrlTextReachesTheLibraryAsUtf8) {
    auto observer = std::make_shared<RecordingObserver>();
    // The two characters become c3 a9 and e4 b8 ad in UTF-8, so the server must see five escaped
    // bytes.
    auto service = factory.CreatePooledService(TestEnv::ServerUrlW("/request-line/\u00e9\u4e2d"),
                                               observer, nullptr, L"", L"", 0, {});
    ASSERT_TRUE(observer->WaitForEnd());
    service.reset();
    // The library sends the UTF-8 bytes percent-encoded.
    EXPECT_EQ(observer->Body(), "GET /request-line/%c3%a9%e4%b8%ad HTTP/1.1");
}

TEST_F(TransferTest, UrlThatCannotBeConvertedReachesTheLibraryEmpty) {
    auto observer = std::make_shared<RecordingObserver>();
    std::wstring url = TestEnv::ServerUrlW("/bytes/10");
    // This code unit has no UTF-8 form. The whole URL is then empty, not cut at the bad character:
    // /bytes/10 alone would complete, whereas here the end is that of the empty URL, code 3.
    url += static_cast<wchar_t>(0xD800);  // a lone surrogate
    auto service = factory.CreatePooledService(url, observer, nullptr, L"", L"", 0, {});
    ASSERT_TRUE(observer->WaitForEnd());
    service.reset();
    EXPECT_EQ(observer->EndNotices().at(0).state, hftp::BadUrlOrHost);
    EXPECT_EQ(observer->EndNotices().at(0).errorCode, CURLE_URL_MALFORMAT);
}

TEST_F(TransferTest, ProxyRecordIsUsedAndTheDefaultQueryOnlyWithoutOne) {
    // The test server answers proxy requests too: it routes by the path alone.
    hftp::ProxyInfo proxy;
    proxy.name = "on";
    proxy.address = "127.0.0.1:" + std::to_string(TestEnv::ServerPort());
    auto observer = std::make_shared<RecordingObserver>();
    // Names under .invalid are reserved and resolve nowhere, so an answer proves that the request
    // went through the proxy.
    auto service = factory.CreatePooledService(L"http://proxied.invalid/request-line/x", observer,
                                               &proxy, L"", L"", 0, {});
    ASSERT_TRUE(observer->WaitForEnd());
    service.reset();
    EXPECT_EQ(factory.proxyQueries, 0);
    // A proxy gets the full URL in the request line; a direct request carries the path alone, as
    // the last case of this test shows.
    EXPECT_EQ(observer->Body(), "GET http://proxied.invalid/request-line/x HTTP/1.1");

    // The factory's default, asked once per create call.
    factory.proxy = proxy;
    observer = std::make_shared<RecordingObserver>();
    service = factory.CreatePooledService(L"http://proxied.invalid/bytes/10", observer, nullptr, L"",
                                          L"", 0, {});
    ASSERT_TRUE(observer->WaitForEnd());
    service.reset();
    // Still 0 after the first call, which brought its own record, and 1 after this one, which
    // passed a null pointer.
    EXPECT_EQ(factory.proxyQueries, 1);
    EXPECT_EQ(observer->Body().size(), 10u);

    // An address without a name switches nothing on.
    proxy.name.clear();
    observer = std::make_shared<RecordingObserver>();
    service = factory.CreatePooledService(TestEnv::ServerUrlW("/request-line/y"), observer, &proxy,
                                          L"", L"", 0, {});
    ASSERT_TRUE(observer->WaitForEnd());
    service.reset();
    EXPECT_EQ(observer->Body(), "GET /request-line/y HTTP/1.1");
}

TEST_F(TransferTest, RequestModeTimeoutEndsASlowAnswerThatDownloadModeCompletes) {
    // About 3.8 s for 40 bytes, 2 bytes every 200 ms: steady enough for a 2-s
    // low-speed limit, too long for a 2-s overall time-out.
    const std::string path = "/bytes/40?delay=200&chunk=2";
    auto request = std::make_shared<RecordingObserver>();
    // Both calls pass 2 seconds, but the modes use them differently: as a cap on the whole time
    // here, as a low-speed limit in the download. At the cap about half of the 40 bytes have come.
    auto service = factory.CreatePooledService(false, TestEnv::ServerUrlW(path), request, nullptr,
                                               L"", L"", 2, "", {});
    auto download = std::make_shared<RecordingObserver>();
    // Started before the first wait, so the two slow transfers overlap and their times do not add
    // up.
    auto other = Get(path, download, 2);
    ASSERT_TRUE(request->WaitForEnd());
    ASSERT_TRUE(download->WaitForEnd());
    service.reset();
    other.reset();
    const auto requestEnds = request->EndNotices();
    ASSERT_EQ(requestEnds.size(), 1u);
    EXPECT_EQ(requestEnds[0].state, hftp::ConnectionFailed);
    EXPECT_EQ(requestEnds[0].errorCode, CURLE_OPERATION_TIMEDOUT);
    EXPECT_LT(request->BytesReceived(), 40u);
    const auto downloadEnds = download->EndNotices();
    ASSERT_EQ(downloadEnds.size(), 1u);
    EXPECT_EQ(downloadEnds[0].state, hftp::Completed);
    EXPECT_EQ(download->Body().size(), 40u);
}

TEST_F(TransferTest, ProxyWithCredentialsAnsweringProxyAuthenticationRequiredEndsAsFailed) {
    // With proxy credentials set the library lets a 407 through to the header callback.
    hftp::ProxyInfo proxy;
    proxy.name = "on";
    proxy.address = "127.0.0.1:" + std::to_string(TestEnv::ServerPort());
    proxy.credentials = "user:secret";
    auto observer = std::make_shared<RecordingObserver>();
    auto service = factory.CreatePooledService(L"http://proxied.invalid/status/407", observer,
                                               &proxy, L"", L"", 0, {});
    ASSERT_TRUE(observer->WaitForEnd());
    Sleep(100);
    service.reset();
    const auto ends = observer->EndNotices();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].state, hftp::Failed);
    // As with the 401, the end carries no library code; only the HTTP status tells the two apart.
    EXPECT_FALSE(ends[0].errorCode);
    EXPECT_EQ(ends[0].httpStatus, 407);
    EXPECT_TRUE(observer->Blocks().empty());
    EXPECT_FALSE(observer->Notices().back().header);
}

TEST_F(TransferTest, ObserverWithDefaultsAndTransferWithoutObserverRunToTheirEnd) {
    // Overrides OnData alone, so whatever else the engine asks is answered by the interface's
    // defaults. The transfer completes only if those let it continue.
    struct Plain : hftp::IObserver {
        bool OnData(hftp::IDataAccessor* data, hftp::IDownloadStatus* status) override {
            if (status->GetState() != hftp::Receiving)
                end = status->GetState();
            else
                bytes += data->GetSize();
            return true;
        }
        // Atomic because the engine's worker writes them while the test thread polls. -1 marks a
        // transfer that has not ended. The blocks come before the end notice, so bytes is complete
        // once end is set.
        std::atomic<int> end{-1};
        std::atomic<unsigned> bytes{0};
    };
    auto plain = std::make_shared<Plain>();
    EXPECT_EQ(plain->GetMaxReceiveSpeed(), 0xFFFFFFFFu);
    EXPECT_EQ(plain->GetReservedLimit(), 0xFFFFFFFFu);
    auto service = factory.CreatePooledService(TestEnv::ServerUrlW("/bytes/20000"), plain, nullptr,
                                               L"", L"", 0, {});
    auto silent = factory.CreatePooledService(TestEnv::ServerUrlW("/bytes/20000"),
                                              std::shared_ptr<hftp::IObserver>(), nullptr, L"",
                                              L"", 0, {});
    for (int i = 0; i < 500 && plain->end < 0; ++i)
        Sleep(10);
    EXPECT_EQ(plain->end, hftp::Completed);
    EXPECT_EQ(plain->bytes, 20000u);
    service.reset();
    silent.reset();
}

}  // namespace
