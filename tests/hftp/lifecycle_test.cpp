// Lifetimes of services and of the engine's process-wide objects: cancelling
// by release, loner waits, many pooled transfers at once, and the teardown
// and re-creation of the services manager and the shared worker.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "hftp/detail/PooledService.h"
#include "hftp/detail/ServicesManager.h"
#include "tests/hftp/EngineTest.h"

namespace {

using hftp::detail::PooledService;
using hftp::detail::ServicesManager;

// Starts transfers against the test server through the fixture's Get and GetLoner, releases the
// service at a chosen moment and reads what a RecordingObserver has gathered. The pooled cases
// release while the transfer runs, after its end, at a varying moment near the start and from
// inside the end notice; the loner cases look at waiting and at the worker thread. The last tests
// tear the engine down and compare the process's thread count with a baseline. Notices arrive on
// engine threads, so a test first waits for a condition, then asserts, and often sleeps to catch a
// late notice.
class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, ReleasingARunningPooledServiceReportsAbortedOnceAndNothingAfter) {
    auto observer = std::make_shared<RecordingObserver>();
    auto service = Get("/stall/20000?length=1000000", observer);
    // Releasing only after 20000 of the announced 1000000 bytes have arrived makes sure that the
    // transfer is under way and its total already known.
    ASSERT_TRUE(observer->WaitForBytes(20000));
    // The end notices are read straight after this line with no wait, so the release itself has to
    // deliver Aborted before it returns.
    service.reset();
    const auto ends = observer->EndNotices();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].state, hftp::Aborted);
    // An abort carries no status, header line or error code, although the response headers had
    // arrived by then; the total is the one value kept.
    EXPECT_EQ(ends[0].httpStatus, 0);
    EXPECT_FALSE(ends[0].lastHeader);
    EXPECT_FALSE(ends[0].errorCode);
    EXPECT_EQ(ends[0].total, 1000000);
    // Counted before the pause and compared after it, so a notice sent late by the engine would
    // show as a higher number.
    const size_t count = observer->Notices().size();
    Sleep(200);
    EXPECT_EQ(observer->Notices().size(), count);
    EXPECT_FALSE(observer->Notices().back().header);
    EXPECT_EQ(observer->Notices().back().state, hftp::Aborted);
}

TEST_F(LifecycleTest, ReleasingAnEndedPooledServiceAddsNoNotice) {
    auto observer = std::make_shared<RecordingObserver>();
    auto service = Get("/bytes/1000", observer);
    ASSERT_TRUE(observer->WaitForEnd());
    // The end is already reported here, so the release must not append Aborted behind Completed.
    service.reset();
    const auto ends = observer->EndNotices();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].state, hftp::Completed);
}

TEST_F(LifecycleTest, ReleasingRightAfterTheStartGivesExactlyOneEndNotice) {
    // Wherever the release meets the transfer, one end notice and nothing after.
    for (int i = 0; i < 40; ++i) {
        auto observer = std::make_shared<RecordingObserver>();
        // The body grows from 0 bytes at i = 0 to 3900 at i = 39, while the pause cycles through 0
        // to 7 ms, so the release falls at different stages of the transfer.
        auto service = Get("/bytes/" + std::to_string(100 * i), observer);
        Sleep(i % 8);
        service.reset();
        const auto ends = observer->EndNotices();
        // No wait is needed: once the release has returned, the one end notice is in, whether the
        // transfer completed first or the release aborted it.
        ASSERT_EQ(ends.size(), 1u) << i;
        EXPECT_TRUE(ends[0].state == hftp::Aborted || ends[0].state == hftp::Completed) << i;
        EXPECT_FALSE(observer->Notices().back().header);
    }
}

TEST_F(LifecycleTest, PooledServiceReleasedFromItsOwnEndNoticeGivesThatNoticeOnly) {
    // Both ends come from the completion job, where a release is allowed.
    const std::pair<std::string, hftp::DownloadState> cases[] = {
        {"/bytes/30000?delay=50&chunk=10000", hftp::Completed},
        {"/status/404", hftp::ConnectionFailed}};
    // Each case gets its own observer, mutex and service, so nothing carries over from the
    // completed transfer to the failed one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        auto observer = std::make_shared<RecordingObserver>();
        std::mutex mutex;
        std::condition_variable held;
        std::shared_ptr<hftp::IService> service;
        std::atomic<int> releases{0};
        observer->afterNotice = [&](const Notice& n) {
            // Header notices and data blocks pass through, which leaves the end notice as the one
            // that triggers the release.
            if (n.header || n.state == hftp::Receiving)
                return;
            std::shared_ptr<hftp::IService> mine;
            {
                // The end may come before the test thread has stored the service.
                std::unique_lock<std::mutex> lock(mutex);
                // The predicate covers a service stored before this wait began. The 10 s limit
                // keeps the engine's thread from being held up for good if it is never stored.
                held.wait_for(lock, std::chrono::seconds(10), [&] { return service != nullptr; });
                mine.swap(service);
            }
            // Done after the lock's scope has closed, so the service's destructor does not run
            // with the mutex held.
            mine.reset();
            ++releases;
        };
        {
            // Get runs before the mutex is taken, so an early end notice can go on to its timed
            // wait. The pointer is then moved, not copied, which makes the hook's reset drop the
            // test's last reference.
            auto made = Get(c.first, observer);
            std::lock_guard<std::mutex> lock(mutex);
            service = std::move(made);
        }
        held.notify_all();
        ASSERT_TRUE(observer->WaitForEnd());
        // The transfer object goes with the service and lets go of the observer.
        for (int i = 0; i < 500 && observer.use_count() > 1; ++i)
            Sleep(10);
        // A count of 1 is the test's own pointer. It is polled for up to 500 * 10 ms = 5 s, since
        // the wait for the end may return while the hook is still releasing the service.
        EXPECT_EQ(observer.use_count(), 1);
        const size_t count = observer->Notices().size();
        Sleep(200);
        EXPECT_EQ(observer->Notices().size(), count);
        // The counter goes up after the reset has returned, so 1 also shows that the release did
        // not block on the very job it was called from.
        EXPECT_EQ(releases.load(), 1);
        const auto ends = observer->EndNotices();
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].state, c.second);
        EXPECT_EQ(observer->Notices().back().state, c.second);
        // The hook refers to locals of this iteration, which are destroyed before the observer
        // declared ahead of them.
        observer->afterNotice = nullptr;
    }
}

TEST_F(LifecycleTest, PooledWaitReturnsAtOnce) {
    auto observer = std::make_shared<RecordingObserver>();
    auto service = Get("/stall/10?length=100", observer);
    // The response stops at 10 of 100 bytes, so a Wait that really waited would hang here. The
    // missing end notice below shows that it came back while the transfer was still open.
    service->Wait();
    EXPECT_TRUE(observer->EndNotices().empty());
    service.reset();
}

TEST_F(LifecycleTest, ReleasingALonerWaitsForItsEnd) {
    const int threadsBefore = TestEnv::ProcessThreadCount();
    auto observer = std::make_shared<RecordingObserver>();
    auto service = GetLoner("/bytes/200000?delay=50&chunk=40000", observer);
    // The delayed body comes in 200000 / 40000 = 5 chunks, so the transfer is still running at
    // this point and the release has to sit it out.
    service.reset();
    // Already over when the release returns, with its own end and no Aborted.
    const auto ends = observer->EndNotices();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].state, hftp::Completed);
    EXPECT_EQ(observer->BytesReceived(), 200000u);
    // Its worker has been joined.
    EXPECT_LE(TestEnv::ProcessThreadCount(), threadsBefore);
}

TEST_F(LifecycleTest, LonerWaitReturnsAfterTheEndHasBeenReported) {
    auto observer = std::make_shared<RecordingObserver>();
    auto service = GetLoner("/bytes/100000?delay=30&chunk=25000", observer);
    service->Wait();
    // Read without a further wait: the end notice must have been delivered before Wait returned.
    EXPECT_EQ(observer->EndNotices().size(), 1u);
    const auto notices = observer->Notices();
    // A loner's notices come from its own worker, not from this thread.
    EXPECT_NE(notices.front().threadId, GetCurrentThreadId());
    // The loner is over by now, so its release adds no second end notice.
    service.reset();
    EXPECT_EQ(observer->EndNotices().size(), 1u);
}

TEST_F(LifecycleTest, LonerReleasedFromItsOwnNoticeRunsToItsEnd) {
    const int threadsBefore = TestEnv::ProcessThreadCount();
    auto observer = std::make_shared<RecordingObserver>();
    std::mutex lock;
    std::condition_variable handedOver;
    std::shared_ptr<hftp::IService> held;
    std::atomic<bool> releasedInside{false};
    observer->afterNotice = [&](const Notice& n) {
        // Acts on the first data block only. The flag makes later blocks skip the hand-over;
        // without it they would wait for a service that has already been taken.
        if (n.header || n.state != hftp::Receiving || releasedInside)
            return;
        std::shared_ptr<hftp::IService> last;
        {
            std::unique_lock<std::mutex> guard(lock);
            // The first block may arrive before the test thread has stored the service, so the
            // worker waits here until it is handed over.
            handedOver.wait(guard, [&] { return held != nullptr; });
            last.swap(held);
        }
        last.reset();  // the last reference, on the loner's own worker
        releasedInside = true;
    };
    {
        auto service = GetLoner("/bytes/50000?delay=20&chunk=10000", observer);
        std::lock_guard<std::mutex> guard(lock);
        held = service;
        handedOver.notify_all();
    }
    // With the service given away there is nothing left to call Wait on, so the observer is the
    // only sign of the end.
    ASSERT_TRUE(observer->WaitForEnd());
    EXPECT_TRUE(releasedInside);
    EXPECT_EQ(observer->EndNotices().at(0).state, hftp::Completed);
    // All 50000 bytes arrive although the release came at the first block: a loner is not cut
    // short by it.
    EXPECT_EQ(observer->BytesReceived(), 50000u);
    // The worker thread ends by itself after its job.
    for (int i = 0; i < 200 && TestEnv::ProcessThreadCount() > threadsBefore; ++i)
        Sleep(10);
    // A thread cannot join itself, so after a release on the worker the count may drop late; the
    // loop above allows 200 * 10 ms = 2 s.
    EXPECT_LE(TestEnv::ProcessThreadCount(), threadsBefore);
}

TEST_F(LifecycleTest, ManyPooledTransfersAtOnceDeliverEveryByte) {
    const int count = 32;
    const std::uint64_t size = 300000;
    std::vector<std::shared_ptr<RecordingObserver>> observers;
    std::vector<std::shared_ptr<hftp::IService>> services;
    for (int i = 0; i < count; ++i) {
        observers.push_back(std::make_shared<RecordingObserver>());
        // The sizes run from 300000 to 300031, so a body handed to the wrong observer shows in its
        // length. All transfers are started before the first wait, which makes them overlap.
        services.push_back(Get("/bytes/" + std::to_string(size + i), observers.back()));
    }
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(observers[i]->WaitForEnd(60000));
        const std::string body = observers[i]->Body();
        EXPECT_EQ(body.size(), size + i);
        EXPECT_TRUE(TestEnv::MatchesPattern(body.data(), body.size()));
        EXPECT_EQ(observers[i]->EndNotices().size(), 1u);
        EXPECT_EQ(observers[i]->EndNotices().at(0).state, hftp::Completed);
    }
    // The services are held until every transfer has ended, since releasing one earlier would
    // abort it.
    services.clear();
}

TEST_F(LifecycleTest, PooledServicesFromSeveralThreadsAtOnce) {
    // Creation and release on several threads, while transfers run and end.
    const int threads = 6, rounds = 8;
    std::atomic<int> completed{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int r = 0; r < rounds; ++r) {
                auto observer = std::make_shared<RecordingObserver>();
                auto service = Get("/bytes/" + std::to_string(1000 * (t + r + 1)), observer);
                // Even rounds wait and count only a complete body; odd rounds go straight to the
                // release and may end either way. Both must show exactly one end notice
                // afterwards.
                if (r % 2 == 0 && observer->WaitForEnd() &&
                    observer->EndNotices().at(0).state == hftp::Completed &&
                    observer->BytesReceived() == 1000u * (t + r + 1))
                    ++completed;
                service.reset();
                if (observer->EndNotices().size() != 1)
                    ADD_FAILURE() << "end notices: " << observer->EndNotices().size();
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    // Rounds 0, 2, 4 and 6 count on each thread, so 6 * 8 / 2 = 24 transfers must have completed.
    EXPECT_EQ(completed, threads * rounds / 2);
}

TEST_F(LifecycleTest, FirstPooledServiceCreatesTheEngineAndLaterOnesReuseIt) {
    EXPECT_EQ(PooledService::Policy::IsWorkerThread(), false);
    const int before = TestEnv::ProcessThreadCount();
    auto first = std::make_shared<RecordingObserver>();
    auto a = Get("/bytes/10", first);
    // Taken while the first service is alive and compared after the second transfer, to show that
    // the manager was not replaced.
    ServicesManager* manager = ServicesManager::Instance();
    ASSERT_TRUE(first->WaitForEnd());
    // The shared worker and the pump.
    const int running = TestEnv::ProcessThreadCount();
    EXPECT_GE(running, before + 2);
    auto second = std::make_shared<RecordingObserver>();
    auto b = Get("/bytes/10", second);
    ASSERT_TRUE(second->WaitForEnd());
    EXPECT_EQ(ServicesManager::Instance(), manager);
    // Equal thread ids mean that both transfers were reported by the same worker.
    EXPECT_EQ(first->Notices().front().threadId, second->Notices().front().threadId);
    a.reset();
    b.reset();
}

TEST_F(LifecycleTest, TeardownAndRecreationLeaveNoThreadBehind) {
    // A warm-up cycle lets the platform start what it keeps for the process.
    auto cycle = [this](int i) {
        auto observer = std::make_shared<RecordingObserver>();
        auto service = Get("/bytes/" + std::to_string(5000 + i), observer);
        ASSERT_TRUE(observer->WaitForEnd());
        EXPECT_EQ(observer->BytesReceived(), 5000u + i);
        service.reset();
        TearDownEngine();
    };
    cycle(0);
    Sleep(100);
    // Taken after one full cycle and a pause, so threads still on their way out are not counted
    // into the baseline.
    const int baseline = TestEnv::ProcessThreadCount();
    DWORD lastWorker = 0;
    for (int i = 1; i <= 30; ++i) {
        auto observer = std::make_shared<RecordingObserver>();
        auto service = Get("/bytes/1000", observer);
        ASSERT_TRUE(observer->WaitForEnd());
        // Every cycle runs on a new shared worker.
        EXPECT_NE(observer->Notices().front().threadId, lastWorker);
        lastWorker = observer->Notices().front().threadId;
        service.reset();
        TearDownEngine();
        // Checked in each cycle, so a thread left behind shows at the cycle that left it instead
        // of at the end.
        EXPECT_LE(TestEnv::ProcessThreadCount(), baseline) << "cycle " << i;
    }
    // Teardown with nothing to tear down does nothing.
    TearDownEngine();
    EXPECT_LE(TestEnv::ProcessThreadCount(), baseline);
}

TEST_F(LifecycleTest, ThreadsRacingForTheFirstManagerAllGetTheSameOne) {
    // The race needs a process without a manager, so any existing one goes first; each round ends
    // with a teardown for the same reason.
    TearDownEngine();
    const int baseline = TestEnv::ProcessThreadCount();
    for (int round = 0; round < 5; ++round) {
        const int count = 6;
        std::vector<ServicesManager*> seen(count);
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) {
            threads.emplace_back([&, i] {
                ++ready;
                // Holds the threads back until all six are running, so that their first calls to
                // Instance come as close together as possible.
                while (ready < count)
                    Sleep(0);
                // Each thread writes its own slot and the slots are read after the joins, so no
                // lock is needed.
                seen[i] = ServicesManager::Instance();
            });
        }
        for (std::thread& t : threads)
            t.join();
        for (ServicesManager* m : seen)
            EXPECT_EQ(m, seen[0]);
        auto observer = std::make_shared<RecordingObserver>();
        auto service = Get("/bytes/100", observer);
        ASSERT_TRUE(observer->WaitForEnd());
        // The transfer must have run on the manager that won the race, not on another one.
        EXPECT_EQ(ServicesManager::Instance(), seen[0]);
        service.reset();
        TearDownEngine();
        EXPECT_LE(TestEnv::ProcessThreadCount(), baseline);
    }
}

}  // namespace
