// What counts as a downloaded resource: in download mode only a success
// status whose body arrived in full, the status read from the status line
// alone; request mode hands on every answer as it came. In both modes an
// answer whose framing HTTP calls invalid is none, and the trailers of a
// chunked body are no header lines.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <optional>

#include "tests/hftp/EngineTest.h"

namespace {

class AnswersTest : public EngineTest {
protected:
    std::shared_ptr<RecordingObserver> Run(const std::string& path, bool loner) {
        auto observer = std::make_shared<RecordingObserver>();
        auto service = loner ? GetLoner(path, observer) : Get(path, observer);
        EXPECT_TRUE(observer->WaitForEnd()) << path;
        // Nothing may follow the end notice.
        Sleep(50);
        service.reset();
        return observer;
    }
};

struct AnswerCase {
    const char* name;
    std::string path;
    hftp::DownloadState state;
    int code;
    std::size_t bytes;  // delivered to the observer, pattern from offset 0
    int status;         // of the end notice
    std::int64_t total = -1;  // of the end notice; -1: not checked
};

// Header notices come in sections, each from a status line to its empty
// line, and none once the body began: the trailers of a chunked body are no
// header lines.
void ExpectHeaderSections(const RecordingObserver& observer) {
    bool inSection = false;
    bool bodyBegan = false;
    for (const Notice& n : observer.Notices()) {
        if (!n.header) {
            bodyBegan = bodyBegan || n.size > 0;
            continue;
        }
        ASSERT_TRUE(n.lastHeader);
        EXPECT_FALSE(bodyBegan) << *n.lastHeader;
        if (!inSection) {
            EXPECT_EQ(n.lastHeader->rfind("HTTP/1.", 0), 0u) << *n.lastHeader;
        }
        inSection = *n.lastHeader != "\r\n";
    }
}

// The body and the one end notice that the case expects.
void ExpectAnswer(const RecordingObserver& observer, const AnswerCase& c) {
    ExpectHeaderSections(observer);
    const std::string body = observer.Body();
    EXPECT_EQ(body.size(), c.bytes);
    EXPECT_TRUE(TestEnv::MatchesPattern(body.data(), body.size()));
    const auto ends = observer.EndNotices();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].state, c.state);
    EXPECT_EQ(ends[0].errorCode, c.code);
    EXPECT_EQ(ends[0].httpStatus, c.status);
    // The last header line is that of the last header section, not a trailer.
    EXPECT_EQ(ends[0].lastHeader, std::string("\r\n"));
    if (c.total >= 0) {
        EXPECT_EQ(ends[0].total, c.total);
    }
}

TEST_F(AnswersTest, DownloadModeTakesOnlyWholeSuccessAnswers) {
    const std::vector<AnswerCase> cases = {
        // A part of the resource answering a plain GET is not the file: only
        // "bytes 0-(T-1)/T" with T bytes is, and nothing of a part is delivered.
        {"206 to a plain GET, short", "/answer/206?n=500&h=Content-Range:+bytes+0-499/2000",
         hftp::TransferFailed, CURLE_PARTIAL_FILE, 0, 206},
        {"206 to a plain GET, whole", "/answer/206?n=2000&h=Content-Range:+bytes+0-1999/2000",
         hftp::Completed, 0, 2000, 206, 2000},
        {"206, whole, lower-case name and unit",
         "/answer/206?n=20000&h=content-range:+BYTES+0-19999/20000", hftp::Completed, 0, 20000,
         206, 20000},
        {"206 with an unknown total", "/answer/206?n=10000&h=Content-Range:+bytes+0-9999/*",
         hftp::TransferFailed, CURLE_PARTIAL_FILE, 0, 206},
        {"206 without Content-Range", "/answer/206?n=10000", hftp::TransferFailed,
         CURLE_PARTIAL_FILE, 0, 206},
        {"206, lower-case content-range of a part",
         "/answer/206?n=10000&h=content-range:+bytes+0-9999/20000", hftp::TransferFailed,
         CURLE_PARTIAL_FILE, 0, 206},
        // The whole range shown, the body ended by closing before its total.
        {"206 whole range, body short",
         "/answer/206?n=500&length=none&h=Content-Range:+bytes+0-1999/2000", hftp::TransferFailed,
         CURLE_PARTIAL_FILE, 500, 206},
        // A body that runs past the whole range is no longer the resource:
        // not a byte of it is delivered.
        {"206 whole range, body past its total",
         "/answer/206?n=2000&length=none&h=Content-Range:+bytes+0-999/1000", hftp::TransferFailed,
         CURLE_PARTIAL_FILE, 0, 206},
        // One part has one range; whichever line wins, two make no whole.
        {"206 naming two ranges, the whole one last",
         "/answer/206?n=10000&h=Content-Range:+bytes+0-9999/20000&h=Content-Range:+bytes+0-9999/10000",
         hftp::TransferFailed, CURLE_PARTIAL_FILE, 0, 206},
        {"206 naming the whole range twice",
         "/answer/206?n=10000&h=Content-Range:+bytes+0-9999/10000&h=Content-Range:+bytes+0-9999/10000",
         hftp::TransferFailed, CURLE_PARTIAL_FILE, 0, 206},
        // The client library judges a body against its Content-Length; the
        // size comes only from a line whose name is Content-Length.
        {"200, body short of its length", "/answer/200?n=3000&length=5000", hftp::TransferFailed,
         CURLE_PARTIAL_FILE, 3000, 200},
        {"200, X-Original-Content-Length after the length",
         "/answer/200?n=30000&length=none&h=Content-Length:+30000&h=X-Original-Content-Length:+150000",
         hftp::Completed, 0, 30000, 200, 30000},
        {"200, X-Original-Content-Length before the length",
         "/answer/200?n=30000&h=X-Original-Content-Length:+150000", hftp::Completed, 0, 30000, 200,
         30000},
        {"200, X-Original-Content-Length and no length",
         "/answer/200?n=30000&length=none&h=X-Original-Content-Length:+150000", hftp::Completed, 0,
         30000, 200, 0},
        {"200, lower-case content-length", "/answer/200?n=1000&length=none&h=content-length:+1000",
         hftp::Completed, 0, 1000, 200, 1000},
        // HTTP ignores a Content-Length beside a chunked body.
        {"chunked 200 with a larger length", "/answer/200?n=50000&chunked=1&length=250000",
         hftp::Completed, 0, 50000, 200},
        // HTTP calls the framing invalid when a Content-Length is no plain
        // number or several differ; the library would read one of them.
        // Nothing of such an answer is delivered.
        {"two lengths that differ",
         "/answer/200?n=20000&length=none&h=Content-Length:+20000&h=Content-Length:+10000",
         hftp::TransferFailed, CURLE_PARTIAL_FILE, 0, 200},
        {"a list of lengths that differ",
         "/answer/200?n=20000&length=none&h=Content-Length:+10000,+20000", hftp::TransferFailed,
         CURLE_PARTIAL_FILE, 0, 200},
        {"a length with a sign", "/answer/200?n=10000&length=none&h=Content-Length:+%2B10000",
         hftp::TransferFailed, CURLE_PARTIAL_FILE, 0, 200},
        {"a length with other bytes", "/answer/200?n=10000&length=none&h=Content-Length:+10000abc",
         hftp::TransferFailed, CURLE_PARTIAL_FILE, 0, 200},
        {"a length too large",
         "/answer/200?n=1000&length=none&h=Content-Length:+99999999999999999999",
         hftp::TransferFailed, CURLE_PARTIAL_FILE, 0, 200},
        {"a 204 with a length with a sign", "/answer/204?length=none&h=Content-Length:+%2B0",
         hftp::TransferFailed, CURLE_PARTIAL_FILE, 0, 204},
        {"a redirect with lengths that differ",
         "/answer/302?n=10&h=Location:+/bytes/700&h=Content-Length:+11", hftp::TransferFailed,
         CURLE_PARTIAL_FILE, 0, 302},
        // Equal lengths are one length; blanks and tabs around each are allowed.
        {"equal lengths on two lines",
         "/answer/200?n=10000&length=none&h=Content-Length:+10000&h=Content-Length:+10000",
         hftp::Completed, 0, 10000, 200, 10000},
        {"a list of equal lengths among blanks and tabs",
         "/answer/200?n=10000&length=none&r=Content-Length:%09+10000+,%0910000%09+", hftp::Completed,
         0, 10000, 200, 10000},
        // Transfer-Encoding voids every length, also when it comes after them;
        // each answer's header section is judged on its own.
        {"chunked after lengths that differ",
         "/answer/200?n=5000&chunked=1&h=Content-Length:+1&h=Content-Length:+2x", hftp::Completed,
         0, 5000, 200},
        {"an interim answer with a length of its own", "/answer/200?n=2000&i=Content-Length:+1",
         hftp::Completed, 0, 2000, 200, 2000},
        {"a redirect with a length of its own", "/answer/302?n=5000&h=Location:+/bytes/700",
         hftp::Completed, 0, 700, 200, 700},
        // Trailers are no header lines: they change no status, size or range.
        {"chunked 200 with trailers naming a length and a status",
         "/answer/200?n=3000&chunked=1&t=Content-Length:+5&t=HTTP/1.1+404+x:+trailer",
         hftp::Completed, 0, 3000, 200, 0},
        {"chunked redirect with a trailer like a status line",
         "/answer/302?n=10&chunked=1&h=Location:+/bytes/700&t=HTTP/1.1+404+x:+trailer",
         hftp::Completed, 0, 700, 200, 700},
        {"chunked 206 whose trailer shows a whole range",
         "/answer/206?n=10000&chunked=1&h=Content-Range:+bytes+0-19999/20000"
         "&t=Content-Range:+bytes+0-9999/10000",
         hftp::TransferFailed, CURLE_PARTIAL_FILE, 10000, 206, 20000},
        // Answers the library does not fail on end as an error status does,
        // and their bodies are not delivered.
        {"302 without Location", "/answer/302?n=100", hftp::ConnectionFailed,
         CURLE_HTTP_RETURNED_ERROR, 0, 302},
        {"302 without Location or length", "/answer/302?n=100&length=none",
         hftp::ConnectionFailed, CURLE_HTTP_RETURNED_ERROR, 0, 302},
        {"304", "/answer/304", hftp::ConnectionFailed, CURLE_HTTP_RETURNED_ERROR, 0, 304},
        {"304 after a redirect", "/redirect-to?url=/answer/304", hftp::ConnectionFailed,
         CURLE_HTTP_RETURNED_ERROR, 0, 304},
        {"204", "/answer/204", hftp::Completed, 0, 0, 204},
        {"201 with a body", "/answer/201?n=300", hftp::Completed, 0, 300, 201},
        // Other lines that name a version do not set the status.
        {"Via naming a 401", "/answer/200?n=1000&h=Via:+HTTP/1.1+401+gateway", hftp::Completed,
         0, 1000, 200},
        {"a line naming a 500", "/answer/200?n=10&h=X-Note:+HTTP/1.0+500+upstream",
         hftp::Completed, 0, 10, 200},
        // The version is "HTTP" in upper case: a line that begins otherwise
        // begins no answer, and the lines that follow it are no header lines.
        {"a final answer whose version is in lower case",
         "/answer/200?n=1000&i=X-Hint:+1&v=http/1.1", hftp::ConnectionFailed,
         CURLE_HTTP_RETURNED_ERROR, 0, 103},
        {"redirect to a short 206",
         "/redirect-to?url=/answer/206%3Fn%3D100%26h%3DContent-Range:%2Bbytes%2B0-99/400",
         hftp::TransferFailed, CURLE_PARTIAL_FILE, 0, 206},
        // A redirect's own length does not count for the answer it leads to.
        {"redirect with a length to an answer without one",
         "/answer/302?n=5000&h=Location:+/bytes/700%3Fnolength%3D1", hftp::Completed, 0, 700,
         200},
    };
    for (bool loner : {false, true}) {
        for (const AnswerCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (loner ? " (loner)" : " (pooled)"));
            auto observer = Run(c.path, loner);
            ExpectAnswer(*observer, c);
        }
    }
}

TEST_F(AnswersTest, RequestModeDeliversEveryAnswerAsItCame) {
    const std::vector<AnswerCase> cases = {
        {"302 without Location", "/answer/302?n=100", hftp::Completed, 0, 100, 302},
        {"304", "/answer/304", hftp::Completed, 0, 0, 304},
        {"206 short of its total", "/answer/206?n=500&h=Content-Range:+bytes+0-499/2000",
         hftp::Completed, 0, 500, 206},
        {"Via naming a 401", "/answer/200?n=20&h=Via:+HTTP/1.1+401+gateway", hftp::Completed, 0,
         20, 200},
        {"two lengths that differ",
         "/answer/200?n=20000&length=none&h=Content-Length:+20000&h=Content-Length:+10000",
         hftp::TransferFailed, CURLE_PARTIAL_FILE, 0, 200},
        {"a 404 with a length with other bytes",
         "/answer/404?n=10000&length=none&h=Content-Length:+10000abc", hftp::TransferFailed,
         CURLE_PARTIAL_FILE, 0, 404},
        {"chunked 200 with a trailer naming a length",
         "/answer/200?n=3000&chunked=1&t=Content-Length:+5", hftp::Completed, 0, 3000, 200, 0},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto observer = std::make_shared<RecordingObserver>();
        auto service = factory.CreatePooledService(false, TestEnv::ServerUrlW(c.path), observer,
                                                   nullptr, L"", L"", 0, "", {});
        ASSERT_TRUE(observer->WaitForEnd());
        service.reset();
        ExpectAnswer(*observer, c);
    }
}

TEST_F(AnswersTest, SizeOnlyRequestsTakeOnlyAValidLength) {
    struct SizeCase {
        const char* name;
        std::string path;
        hftp::DownloadState state;
        std::optional<int> code;
        std::int64_t total;
    };
    // The size is the first length line; one that is no valid length fails.
    const std::vector<SizeCase> cases = {
        {"a list of equal lengths", "/answer/200?n=1&length=none&h=Content-Length:+10000,+10000",
         hftp::SizeKnown, std::nullopt, 10000},
        {"a list of lengths that differ",
         "/answer/200?n=1&length=none&h=Content-Length:+10000,+20000", hftp::TransferFailed,
         CURLE_PARTIAL_FILE, -1},
        {"a length with a sign", "/answer/200?n=1&length=none&h=Content-Length:+%2B10000",
         hftp::TransferFailed, CURLE_PARTIAL_FILE, -1},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto observer = std::make_shared<RecordingObserver>();
        auto service = factory.CreatePooledService(TestEnv::ServerUrlW(c.path), 0, 0, observer,
                                                   nullptr, L"", L"", 0);
        ASSERT_TRUE(observer->WaitForEnd());
        Sleep(50);
        service.reset();
        const auto ends = observer->EndNotices();
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].state, c.state);
        EXPECT_EQ(ends[0].errorCode, c.code);
        if (c.total >= 0) {
            EXPECT_EQ(ends[0].total, c.total);
        }
    }
}

TEST_F(AnswersTest, RequestedRangesStayCompleteWhenDelivered) {
    struct RangeCase {
        const char* name;
        std::string path;
        std::int64_t from, to;
        std::size_t offset, bytes;
        int code;
    };
    const std::vector<RangeCase> cases = {
        {"closed", "/bytes/2000", 0, 499, 0, 500, 0},
        {"open", "/bytes/2000", 1500, -1, 1500, 500, 0},
        {"past the end", "/bytes/2000", 1900, 2999, 1900, 100, 0},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto observer = std::make_shared<RecordingObserver>();
        auto service = factory.CreatePooledService(TestEnv::ServerUrlW(c.path), c.from, c.to,
                                                   observer, nullptr, L"", L"", 0);
        ASSERT_TRUE(observer->WaitForEnd());
        service.reset();
        const std::string body = observer->Body();
        EXPECT_EQ(body.size(), c.bytes);
        EXPECT_TRUE(TestEnv::MatchesPattern(body.data(), body.size(), c.offset));
        const auto ends = observer->EndNotices();
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].state, hftp::Completed);
        EXPECT_EQ(ends[0].errorCode, c.code);
        EXPECT_EQ(ends[0].httpStatus, 206);
        EXPECT_EQ(ends[0].total, 2000);
    }
}

}  // namespace
