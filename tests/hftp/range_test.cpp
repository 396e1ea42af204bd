// Byte ranges and size-only requests, against a server that honours ranges
// (/bytes/N) and against responses that ignore them (?nolength=1, /connection-close).
#include <gtest/gtest.h>

#include "tests/hftp/EngineTest.h"

namespace {

// Run takes one transfer from its start to its release and returns the observer, whose records the
// tests then compare with the bytes and totals the server should have produced. The table test
// sends each range through both a pooled and a loner service; the others use pooled services to
// look at size-only requests and at where the total comes from.
class RangeTest : public EngineTest {
protected:
    // Both bounds are inclusive, and a to of -1 leaves the range open.
    std::shared_ptr<RecordingObserver> Run(const std::string& path, std::int64_t from,
                                           std::int64_t to, bool loner = false) {
        auto observer = std::make_shared<RecordingObserver>();
        const std::wstring url = TestEnv::ServerUrlW(path);
        auto service = loner ? factory.CreateLonerService(url, from, to, observer, nullptr, L"", L"", 0)
                             : factory.CreatePooledService(url, from, to, observer, nullptr, L"", L"", 0);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(observer->WaitForEnd());
        // Nothing may follow the end notice.
        Sleep(100);
        // Released before the observer is handed back, so the caller reads records that no longer
        // change.
        service.reset();
        return observer;
    }
};

// The expected offset is separate from the requested start because a server that ignores the range
// sends its bytes from 0.
struct RangeCase {
    const char* name;
    std::string path;
    std::int64_t from, to;
    std::uint64_t offset, size;  // the bytes expected
    int code;
    std::int64_t total;
};

TEST_F(RangeTest, RangesDeliverExactlyTheirBytesAndComplete) {
    // From 5 to 9 is 9 - 5 + 1 = 5 bytes at offset 5. From 900 to 1999 asks for 1100 bytes, but
    // only 100 exist, and that still counts as complete.
    const std::vector<RangeCase> cases = {
        {"closed", "/bytes/1000", 5, 9, 5, 5, 0, 1000},
        {"closed from 0", "/bytes/1000", 0, 99, 0, 100, 0, 1000},
        {"open", "/bytes/1000", 100, -1, 100, 900, 0, 1000},
        {"closed past the end", "/bytes/1000", 900, 1999, 900, 100, 0, 1000},
        // The response ignores the range: a closed range is cut at its size...
        {"closed, range ignored", "/bytes/1000?nolength=1", 0, 99, 0, 100, 23, 0},
        {"closed, range ignored, length known", "/connection-close/1000", 0, 99, 0, 100, 23, 1000},
        // ...an open one runs to the end of the response.
        {"open, range ignored", "/bytes/1000?nolength=1", 100, -1, 0, 1000, 0, 0},
        {"open, range ignored, length known", "/connection-close/3000", 2, -1, 0, 3000, 0, 3000},
        // An inverted range has no size to cut at.
        {"inverted, range ignored", "/bytes/1000?nolength=1", 10, 5, 0, 1000, 0, 0},
    };
    for (bool loner : {false, true}) {
        for (const RangeCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (loner ? " (loner)" : " (pooled)"));
            auto observer = Run(c.path, c.from, c.to, loner);
            const std::string body = observer->Body();
            EXPECT_EQ(body.size(), c.size);
            EXPECT_TRUE(TestEnv::MatchesPattern(body.data(), body.size(), c.offset));
            const auto ends = observer->EndNotices();
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_EQ(ends[0].state, hftp::Completed);
            // A closed range cut on the client side ends with libcurl's write error 23 and is
            // still Completed, since all the bytes asked for are in.
            EXPECT_EQ(ends[0].errorCode, c.code);
            // The total is the size of the whole resource, 1000 even for a 5-byte range, and 0
            // when the response gives no length.
            EXPECT_EQ(ends[0].total, c.total);
        }
    }
}

TEST_F(RangeTest, SizeOnlyRequestReportsTheLengthAndStops) {
    // The two numbers of each pair add up to 0, and each pair must be taken as a size-only
    // request.
    for (auto range : {std::pair<std::int64_t, std::int64_t>(0, 0), {-1, 1}, {7, -7}}) {
        SCOPED_TRACE(range.first);
        auto observer = Run("/bytes/1234", range.first, range.second);
        EXPECT_TRUE(observer->Blocks().empty());
        const auto notices = observer->Notices();
        ASSERT_FALSE(notices.empty());
        const Notice& end = notices.back();
        EXPECT_EQ(end.state, hftp::SizeKnown);
        EXPECT_EQ(end.total, 1234);
        EXPECT_FALSE(end.errorCode);
        // The last header seen is the length line itself, so the request ended there without
        // fetching the body.
        EXPECT_EQ(end.lastHeader, std::string("Content-Length: 1234\r\n"));
        EXPECT_EQ(observer->EndNotices().size(), 1u);
    }
}

TEST_F(RangeTest, SizeOnlyRequestWithoutLengthCompletesWithTotalZero) {
    // Without a length line there is nothing to stop at: the response runs to its end, but its
    // body is not passed to the observer.
    auto observer = Run("/bytes/1234?nolength=1", 0, 0);
    const auto ends = observer->EndNotices();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].state, hftp::Completed);
    EXPECT_EQ(ends[0].total, 0);
    EXPECT_TRUE(observer->Blocks().empty());
}

TEST_F(RangeTest, SizeOnlyRequestTakesTheFirstLengthLineEvenOfARedirect) {
    // The redirect response carries "Content-Length: 0".
    auto observer = Run("/redirect/2", 0, 0);
    const auto ends = observer->EndNotices();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].state, hftp::SizeKnown);
    // Here 0 is a length that was really read; the state SizeKnown sets it apart from the unknown
    // length in the test above.
    EXPECT_EQ(ends[0].total, 0);
}

TEST_F(RangeTest, PartialResponseReadsTheTotalFromContentRange) {
    auto observer = Run("/bytes/5000", 1000, 1999);
    bool rangeLineSeen = false;
    for (const Notice& n : observer->Headers()) {
        // Totals are checked only from the line after this one, since earlier notices cannot know
        // the full size yet.
        if (n.lastHeader == std::string("Content-Range: bytes 1000-1999/5000\r\n")) {
            rangeLineSeen = true;
        } else if (rangeLineSeen) {
            EXPECT_EQ(n.total, 5000);  // every later notice
        }
    }
    // Without this the loop would pass even if the line had never come.
    EXPECT_TRUE(rangeLineSeen);
    for (const Notice& n : observer->Blocks())
        EXPECT_EQ(n.total, 5000);
}

}  // namespace
