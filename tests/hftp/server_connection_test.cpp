// Server connections: one request, one answer through the callback, with the
// request's service released before the answer goes out.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "hftp/detail/PooledService.h"
#include "tests/hftp/EngineTest.h"

namespace {

// Sends requests through a server connection and collects the answers, each with its id, state,
// text and thread. Answers come in on engine threads and in no fixed order, so the tests wait for
// a number of them and then look them up by id. The collector is shared between those threads and
// the test thread, and its mutex guards every access to the list.
struct Answer {
    int id;
    int state;
    std::string text;
    DWORD threadId;
};

class Answers {
public:
    // The callback keeps a plain pointer to this collector, so the collector has to stay alive
    // until its last answer is in.
    hftp::IServerConnection::Callback Callback() {
        return [this](int id, int state, const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            answers.push_back({id, state, text, GetCurrentThreadId()});
            changed.notify_all();
        };
    }
    // Returns true as soon as at least count answers are in, so a test that wants exactly that
    // many has to check the size itself.
    bool WaitFor(size_t count, unsigned timeoutMs = 30000) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return answers.size() >= count; });
    }
    // Returns a copy, so the caller can go through it without the lock while more answers arrive.
    std::vector<Answer> All() {
        std::lock_guard<std::mutex> lock(mutex);
        return answers;
    }
    Answer Of(int id) {
        for (const Answer& a : All())
            if (a.id == id)
                return a;
        // An id without an answer gives state -1, which matches no state the tests expect.
        return {-1, -1, "", 0};
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Answer> answers;
};

class ServerConnectionTest : public EngineTest {
protected:
    // The factory belongs to the base class, so it is built before this member and outlives it.
    std::shared_ptr<hftp::IServerConnection> connection = factory.CreateServerConnection();
};

TEST_F(ServerConnectionTest, AnswersCarryTheWholeBodyOrTheEndState) {
    struct Case {
        std::string path;
        std::string body;
        int state;
        std::string text;
    };
    // The expected body is built byte by byte because it contains zeros, which a C string could
    // not hold.
    std::string pattern(5000, '\0');
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<char>(TestEnv::PatternByte(i));
    // The length 3 is given explicitly; without it the string would end at the zero byte and hold
    // only "x".
    const std::string posted("x\0y", 3);
    // An empty body makes a GET and any other a POST, as the two request-line rows show. Failed
    // requests answer with an empty text.
    const std::vector<Case> cases = {
        {"/bytes/5000", "", hftp::Completed, pattern},  // holds bytes of value 0
        {"/bytes/0", "", hftp::Completed, ""},
        {"/status/404", "", hftp::ConnectionFailed, ""},
        {"/status/500", "", hftp::ConnectionFailed, ""},
        {"/status/401", "", hftp::Failed, ""},  // ended inside the header callback
        {"/echo", posted, hftp::Completed, posted},
        {"/request-line/get", "", hftp::Completed, "GET /request-line/get HTTP/1.1"},
        {"/request-line/post", "b", hftp::Completed, "POST /request-line/post HTTP/1.1"},
        {"/redirect/3", "", hftp::Completed, "done"},
        // Not the resource: no success status, or fewer bytes than announced.
        {"/answer/304", "", hftp::ConnectionFailed, ""},
        {"/answer/302?n=10", "", hftp::ConnectionFailed, ""},
        {"/answer/206?n=5&h=Content-Range:+bytes+0-4/10", "", hftp::TransferFailed, ""},
        // Ended in the first pass over the pool.
        {"http://127.0.0.1:1/", "", hftp::ConnectionFailed, ""},
        {"https://127.0.0.1/", "", hftp::BadUrlOrHost, ""},
    };
    Answers answers;
    // The row number serves as the request id, which ties each answer to its row. Paths get the
    // test server's address; complete URLs are used as they are.
    for (size_t i = 0; i < cases.size(); ++i)
        connection->Request(static_cast<int>(i),
                            cases[i].path[0] == '/' ? TestEnv::ServerUrl(cases[i].path) : cases[i].path,
                            cases[i].body, answers.Callback());
    ASSERT_TRUE(answers.WaitFor(cases.size()));
    // Leaves time for a surplus answer to arrive before the count is checked.
    Sleep(100);
    EXPECT_EQ(answers.All().size(), cases.size());  // one answer per request
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        const Answer a = answers.Of(static_cast<int>(i));
        EXPECT_EQ(a.state, cases[i].state);
        EXPECT_EQ(a.text, cases[i].text);
        EXPECT_NE(a.threadId, GetCurrentThreadId());
    }
    // Server connections must not ask the factory for a proxy.
    EXPECT_EQ(factory.proxyQueries, 0);
}

TEST_F(ServerConnectionTest, LargeBodiesArriveByteExact) {
    // Several MiB in 4096-byte blocks, and a size that is no multiple of a block.
    const size_t sizes[] = {16u << 20, (3u << 20) + 12345};
    Answers answers;
    for (size_t i = 0; i < 2; ++i)
        connection->Request(static_cast<int>(i), TestEnv::ServerUrl("/bytes/" + std::to_string(sizes[i])),
                            "", answers.Callback());
    ASSERT_TRUE(answers.WaitFor(2, 120000));
    for (size_t i = 0; i < 2; ++i) {
        const Answer a = answers.Of(static_cast<int>(i));
        EXPECT_EQ(a.state, hftp::Completed);
        ASSERT_EQ(a.text.size(), sizes[i]);
        EXPECT_TRUE(TestEnv::MatchesPattern(a.text.data(), a.text.size()));
    }
}

TEST_F(ServerConnectionTest, EngineCanBeTornDownAsSoonAsTheAnswerIsIn) {
    // The baseline is taken after one request and a teardown, so threads that the platform keeps
    // for the process are already in it. The connection stays usable afterwards, and the next
    // request brings the engine up again.
    const int baseline = [&] {
        Answers warmUp;
        connection->Request(0, TestEnv::ServerUrl("/bytes/10"), "", warmUp.Callback());
        EXPECT_TRUE(warmUp.WaitFor(1));
        TearDownEngine();
        return TestEnv::ProcessThreadCount();
    }();
    const char* paths[] = {"/bytes/100", "/status/401", "/status/404"};
    // The three paths take turns, ten rounds each: a completed body, an end inside the header
    // callback and a failed status.
    for (int i = 0; i < 30; ++i) {
        Answers answers;
        connection->Request(i, TestEnv::ServerUrl(paths[i % 3]), "", answers.Callback());
        ASSERT_TRUE(answers.WaitFor(1));
        // The test holds no service to release here; the answer alone must be enough for the
        // teardown to go through.
        TearDownEngine();
        EXPECT_LE(TestEnv::ProcessThreadCount(), baseline) << i;
    }
}

TEST_F(ServerConnectionTest, RequestsMadeFromInsideAnAnswerAndFromManyThreads) {
    Answers answers;
    // A chain of requests, each made from the answer of the one before, on
    // the shared worker.
    std::atomic<int> chained{0};
    // Declared before it is assigned so that the lambda can pass itself on to the next request.
    std::function<void(int, int, const std::string&)> next;
    next = [&](int id, int state, const std::string& text) {
        // The answers to 100, 101, 102 and 103 each start one more request, and the fifth answer,
        // to 104, starts none. The next request goes out before the current answer is recorded.
        if (++chained < 5)
            connection->Request(100 + chained, TestEnv::ServerUrl("/status/401"), "", next);
        answers.Callback()(id, state, text);
    };
    connection->Request(100, TestEnv::ServerUrl("/bytes/10"), "", next);

    // Meanwhile other threads make requests and create and release pooled services.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < 5; ++r) {
                // With r below 5 the ids t * 10 + r are unique and stay under 100, clear of the
                // chain's ids.
                connection->Request(t * 10 + r, TestEnv::ServerUrl("/bytes/2000"), "",
                                    answers.Callback());
                auto observer = std::make_shared<RecordingObserver>();
                auto service = Get("/bytes/3000", observer);
                // Odd rounds release after the end and even ones right after the start, so
                // completions and aborts mix with the answers.
                if (r % 2)
                    observer->WaitForEnd();
                service.reset();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // 4 threads with 5 requests each and 5 links of the chain make 25. The callbacks refer to
    // locals of this test, so they must all have come in before it returns.
    ASSERT_TRUE(answers.WaitFor(25));
    for (const Answer& a : answers.All()) {
        if (a.id < 100) {
            EXPECT_EQ(a.state, hftp::Completed);
            EXPECT_EQ(a.text.size(), 2000u);
        }
    }
    EXPECT_EQ(answers.Of(100).state, hftp::Completed);
    // The last link asked for status 401, which is answered as Failed, so this also shows that the
    // chain ran to its end.
    EXPECT_EQ(answers.Of(104).state, hftp::Failed);
}

}  // namespace
