// What counts as a downloaded resource: in download mode only a success
// status whose body arrived in full, the status read from the status line
// alone; request mode hands on every answer as it came.
#include <gtest/gtest.h>

#include <curl/curl.h>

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

// The body and the one end notice that the case expects.
void ExpectAnswer(const RecordingObserver& observer, const AnswerCase& c) {
    const std::string body = observer.Body();
    EXPECT_EQ(body.size(), c.bytes);
    EXPECT_TRUE(TestEnv::MatchesPattern(body.data(), body.size()));
    const auto ends = observer.EndNotices();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].state, c.state);
    EXPECT_EQ(ends[0].errorCode, c.code);
    EXPECT_EQ(ends[0].httpStatus, c.status);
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
