// The worker thread, its jobs and the thread adapter it runs on.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "aotl/ActiveJob.h"
#include "aotl/DefaultWorkerThreadPolicy.h"
#include "aotl/ThreadAdapter.h"
#include "aotl/WorkerThread.h"
#include "aotl/disposed_exception.h"
#include "ThreadProbe.h"

namespace {

struct WorkerTag {};
typedef AOTL::detail::ActiveJob<std::exception> Job;
typedef AOTL::detail::WorkerThread<WorkerTag, Job, AOTL::DefaultWorkerThreadPolicy> Worker;
using AotlTest::Gate;
using AotlTest::ThreadProbe;

Job JobOf(std::function<void()> call) { return Job(nullptr, std::move(call)); }

// Blocks until every job posted to w before it has run.
void Drain(Worker& w) {
    Gate done;
    w.Post(JobOf([&done] { done.Open(); }));
    ASSERT_TRUE(done.WaitOpen());
}

TEST(ThreadAdapter, RunsRunAndStopsThroughStopFunction) {
    Gate release;
    std::atomic<bool> ran(false);
    Tools::ThreadAdapter::Thread thread([&] { ran = true; release.WaitOpen(); }, [&] { release.Open(); },
                                        "test");
    thread.Stop();
    thread.Join();
    EXPECT_TRUE(ran);
    thread.Join();  // a second join does nothing
}

TEST(ThreadAdapter, EmptyStopFunctionThrowsBadFunctionCall) {
    Tools::ThreadAdapter::Thread thread([] {}, std::function<void()>(), "test");
    EXPECT_THROW(thread.Stop(), std::bad_function_call);
    thread.Join();
}

TEST(WorkerThread, ConstructorReturnsWithWorkerThreadIdRecorded) {
    Worker w;
    EXPECT_NE(w.ThreadId(), 0u);
    EXPECT_NE(w.ThreadId(), ::GetCurrentThreadId());
    std::atomic<DWORD> seen(0);
    w.Post(JobOf([&] { seen = ::GetCurrentThreadId(); }));
    Drain(w);
    EXPECT_EQ(seen, w.ThreadId());
}

TEST(WorkerThread, JobsOfSeveralPostersRunOneAtATimeInEachPostersOrder) {
    const int posters = 4, perPoster = 400;
    Worker w;
    std::vector<std::pair<int, int>> order;  // touched only on the worker
    std::atomic<int> running(0), overlaps(0);
    std::vector<std::thread> threads;
    for (int p = 0; p < posters; ++p)
        threads.emplace_back([&, p] {
            for (int i = 0; i < perPoster; ++i)
                w.Post(JobOf([&, p, i] {
                    if (running.fetch_add(1) != 0)
                        ++overlaps;
                    order.emplace_back(p, i);
                    running.fetch_sub(1);
                }));
        });
    for (auto& t : threads)
        t.join();
    Drain(w);
    ASSERT_EQ(order.size(), static_cast<size_t>(posters * perPoster));
    EXPECT_EQ(overlaps, 0);
    std::vector<int> next(posters, 0);
    for (const auto& e : order)
        ASSERT_EQ(e.second, next[e.first]++) << "poster " << e.first;
}

TEST(WorkerThread, JobPostedFromAJobRunsAfterIt) {
    Worker w;
    std::vector<std::string> log;
    w.Post(JobOf([&] {
        w.Post(JobOf([&] { log.push_back("second"); }));
        ::Sleep(20);
        log.push_back("first ends");
    }));
    Drain(w);
    Drain(w);
    EXPECT_EQ(log, (std::vector<std::string>{"first ends", "second"}));
}

TEST(WorkerThread, StopJoinsTheThreadAndASecondStopReturnsAtOnce) {
    Worker w;
    ThreadProbe probe(w.ThreadId());
    ASSERT_TRUE(probe.Valid());
    w.Stop();
    EXPECT_TRUE(probe.Ended(0));
    w.Stop();
}

// Stop requested from a job while a client is attached: the worker keeps
// running that client's jobs and ends once the client detaches.
TEST(WorkerThread, StopWhileClientAttachedKeepsRunningUntilDetach) {
    auto* w = new Worker;
    ThreadProbe probe(w->ThreadId());
    w->Attach();
    w->Post(JobOf([w] { w->Stop(); }));
    Drain(*w);  // runs after the stop request
    EXPECT_TRUE(probe.Running());
    Drain(*w);
    bool lastRan = false;
    w->Detach([&] { lastRan = true; });
    EXPECT_TRUE(lastRan);
    EXPECT_TRUE(probe.Ended());  // a detach is noticed within one wait slice
    delete w;
}

// An outside Stop's join waits for the client; a detach from one of the
// worker's own jobs ends it right after that job.
TEST(WorkerThread, OutsideStopReturnsAfterTheClientDetachesFromAJob) {
    Worker w;
    ThreadProbe probe(w.ThreadId());
    w.Attach();
    auto stopped = std::async(std::launch::async, [&] { w.Stop(); });
    Drain(w);
    EXPECT_EQ(stopped.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    w.Post(JobOf([&] { w.Detach(std::function<void()>()); }));
    stopped.get();
    EXPECT_TRUE(probe.Ended(0));
}

TEST(WorkerThread, DetachWithNoClientRunsItsFunction) {
    Worker w;
    int calls = 0;
    w.Detach([&] { ++calls; });
    w.Attach();
    w.Attach();
    w.Detach([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    w.Detach([&] { ++calls; });
    EXPECT_EQ(calls, 2);
}

// A job that is never run; it records whether anything of it ran and keeps
// a token alive for as long as the job itself exists.
struct Tracked {
    std::atomic<bool> called{false}, errorHandled{false}, disposedHandled{false};
    std::shared_ptr<int> token = std::make_shared<int>(0);
    Job Make() {
        auto t = token;
        return Job(nullptr, [this, t] { called = true; }, [this](std::exception) { errorHandled = true; },
                   [this] { disposedHandled = true; });
    }
    void ExpectUntouched() {
        EXPECT_FALSE(called);
        EXPECT_FALSE(errorHandled);
        EXPECT_FALSE(disposedHandled);
    }
};

// The job runs to its end, the worker then ends; jobs still queued are
// destroyed unrun with the queue.
TEST(WorkerThread, DestroyedFromItsOwnJobWithoutDeadlock) {
    auto* w = new Worker;
    ThreadProbe probe(w->ThreadId());
    Gate posted;
    std::atomic<bool> jobEnded(false);
    w->Post(JobOf([&, w] {
        posted.WaitOpen();
        delete w;
        ::Sleep(10);
        jobEnded = true;
    }));
    Tracked later;
    w->Post(later.Make());
    posted.Open();
    ASSERT_TRUE(probe.Ended());
    EXPECT_TRUE(jobEnded);
    later.ExpectUntouched();
    EXPECT_EQ(later.token.use_count(), 1);
}

TEST(WorkerThread, JobsQueuedWhenStoppedWithoutClientsAreDroppedUnrun) {
    auto* w = new Worker;
    ThreadProbe probe(w->ThreadId());
    Gate posted;
    w->Post(JobOf([&, w] {
        posted.WaitOpen();
        w->Stop();
    }));
    Tracked later;
    w->Post(later.Make());
    posted.Open();
    ASSERT_TRUE(probe.Ended());
    later.ExpectUntouched();
    delete w;
    EXPECT_EQ(later.token.use_count(), 1);
}

struct Outcome {
    const char* name;
    std::function<void()> call;
    bool errorHandled;
    bool disposedHandled;
    bool defaultText;  // the error carries std::exception's own text
};

// What the handlers of a job receive for each way its call can end; no
// failure ends the worker.
TEST(ActiveJob, HandlersSeeAPlainCopyOfEachFailure) {
    const std::string plainText = std::exception().what();
    const Outcome cases[] = {
        {"empty call", std::function<void()>(), false, false, false},
        {"normal return", [] {}, false, false, false},
        {"runtime_error", [] { throw std::runtime_error("lost text"); }, true, false, true},
        {"logic_error", [] { throw std::out_of_range("lost text"); }, true, false, true},
        {"integer", [] { throw 42; }, true, false, true},
        {"servant gone", [] { throw AOTL::disposed_exception(); }, false, true, false},
    };
    Worker w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool errorHandled = false, disposedHandled = false;
        bool exactType = false;
        std::string text;
        w.Post(Job(nullptr, c.call,
                   [&](std::exception e) {
                       errorHandled = true;
                       exactType = typeid(e) == typeid(std::exception);
                       text = e.what();
                   },
                   [&] { disposedHandled = true; }));
        Drain(w);
        EXPECT_EQ(errorHandled, c.errorHandled);
        EXPECT_EQ(disposedHandled, c.disposedHandled);
        if (c.errorHandled) {
            EXPECT_TRUE(exactType);
            EXPECT_EQ(text, plainText);
        }
    }
}

TEST(ActiveJob, WithoutHandlersFailuresAreDroppedAndDisposedFromAHandlerIsAbsorbed) {
    Worker w;
    w.Post(JobOf([] { throw std::runtime_error("x"); }));
    w.Post(JobOf([] { throw AOTL::disposed_exception(); }));
    w.Post(Job(nullptr, [] { throw 1; }, [](std::exception) { throw AOTL::disposed_exception(); }));
    Drain(w);
}

TEST(DisposedException, IsARuntimeErrorWithItsText) {
    AOTL::disposed_exception e;
    const std::runtime_error& base = e;
    EXPECT_STREQ(base.what(), "Object disposed");
    AOTL::disposed_exception copy(e);
    EXPECT_STREQ(copy.what(), "Object disposed");
}

}  // namespace
