// The shared-worker and own-worker thread policies.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "aotl/DefaultWorkerThreadPolicy.h"
#include "aotl/OwnThread.h"
#include "aotl/SharedThread.h"
#include "ThreadProbe.h"
#include "tests/common/test_env.h"

namespace {

struct PolicyTag {};
typedef AOTL::SharedThread<PolicyTag, std::exception, AOTL::DefaultWorkerThreadPolicy> Shared;
typedef AOTL::OwnThread<PolicyTag, std::exception, AOTL::DefaultWorkerThreadPolicy> Own;
typedef Shared::Job Job;
using AotlTest::Gate;
using AotlTest::ThreadProbe;

// Runs fn on a worker through post and waits for it.
template <class PostFn>
void RunOn(PostFn post, std::function<void()> fn) {
    Gate done;
    post(Job(nullptr, [&] {
        fn();
        done.Open();
    }));
    ASSERT_TRUE(done.WaitOpen());
}

class SharedThreadTest : public ::testing::Test {
protected:
    void SetUp() override { Shared::DestroyWorker(); }
    void TearDown() override { Shared::DestroyWorker(); }
};

TEST_F(SharedThreadTest, WorkerOutlivesItsClientsUntilDestroyWorker) {
    EXPECT_FALSE(Shared::IsWorkerThread());  // no worker yet
    std::optional<Shared> first(std::in_place);
    Shared::Worker* worker = Shared::GetWorker();
    ThreadProbe probe(worker->ThreadId());
    ASSERT_TRUE(probe.Valid());
    {
        Shared second;
        EXPECT_EQ(Shared::GetWorker(), worker);
    }
    first.reset();
    EXPECT_EQ(Shared::GetWorker(), worker);
    EXPECT_TRUE(probe.Running());

    Shared::DestroyWorker();
    EXPECT_TRUE(probe.Ended(0));
    EXPECT_FALSE(Shared::IsWorkerThread());
    Shared::DestroyWorker();  // empty slot: nothing

    Shared::Worker* next = Shared::GetWorker();
    ThreadProbe nextProbe(next->ThreadId());
    EXPECT_TRUE(nextProbe.Running());
    std::atomic<bool> ran(false);
    RunOn(&Shared::Post, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(SharedThreadTest, IsWorkerThreadOnlyOnTheSharedWorker) {
    Shared client;
    Own own;
    bool onShared = false, ownOnShared = true, sharedOnOwn = true, ownOnOwn = false;
    RunOn(&Shared::Post, [&] {
        onShared = Shared::IsWorkerThread();
        ownOnShared = own.IsWorkerThread();
    });
    RunOn([&](Job j) { own.Post(j); }, [&] {
        sharedOnOwn = Shared::IsWorkerThread();
        ownOnOwn = own.IsWorkerThread();
    });
    EXPECT_TRUE(onShared);
    EXPECT_FALSE(ownOnShared);
    EXPECT_FALSE(sharedOnOwn);
    EXPECT_TRUE(ownOnOwn);
    EXPECT_FALSE(Shared::IsWorkerThread());
    EXPECT_FALSE(own.IsWorkerThread());
}

// Threads racing on an empty slot all get the one published worker; the
// losers' workers are stopped and joined, so one worker thread remains.
TEST_F(SharedThreadTest, RacingGetWorkerPublishesOneWorker) {
    const int racers = 6;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const int before = TestEnv::ProcessThreadCount();
        std::vector<Shared::Worker*> seen(racers, nullptr);
        std::atomic<int> ready(0);
        std::vector<std::thread> threads;
        for (int i = 0; i < racers; ++i)
            threads.emplace_back([&, i] {
                ++ready;
                while (ready < racers)
                    std::this_thread::yield();
                seen[i] = Shared::GetWorker();
            });
        for (auto& t : threads)
            t.join();
        for (int i = 0; i < racers; ++i)
            EXPECT_EQ(seen[i], seen[0]);
        // The losers' threads are gone, the published worker's thread ends with
        // its destruction, and nothing is left; counts are bounds, since
        // threads of the platform's own may end meanwhile.
        const int running = TestEnv::ProcessThreadCount();
        EXPECT_LE(running, before + 1);
        Shared::DestroyWorker();
        const int after = TestEnv::ProcessThreadCount();
        EXPECT_LT(after, running);
        EXPECT_LE(after, before);
    }
}

TEST(OwnThread, DestructionJoinsItsWorker) {
    std::optional<Own> own(std::in_place);
    DWORD id = 0;
    RunOn([&](Job j) { own->Post(j); }, [&] { id = ::GetCurrentThreadId(); });
    ThreadProbe probe(id);
    ASSERT_TRUE(probe.Valid());
    own.reset();
    EXPECT_TRUE(probe.Ended(0));
}

}  // namespace
