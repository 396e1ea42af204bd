// Several threads creating, calling and destroying active objects on the
// shared worker and on workers of their own; no thread may be left over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "aotl/ActiveObject.h"
#include "aotl/DefaultWorkerThreadPolicy.h"
#include "aotl/OwnThread.h"
#include "aotl/SharedThread.h"
#include "tests/common/test_env.h"

namespace {

using std::placeholders::_1;

std::atomic<int> g_live(0), g_adds(0), g_failures(0);

class Counter {
public:
    Counter() { ++g_live; }
    ~Counter() { --g_live; }
    void Add() { ++g_adds; }
    void* Self() { return this; }
    void Throw() { throw std::runtime_error("x"); }
};

struct StressTag {};
typedef AOTL::SharedThread<StressTag, std::exception, AOTL::DefaultWorkerThreadPolicy> Shared;
typedef AOTL::OwnThread<StressTag, std::exception, AOTL::DefaultWorkerThreadPolicy> Own;
typedef AOTL::detail::ActiveObject<Counter, Shared> SharedObject;
typedef AOTL::detail::ActiveObject<Counter, Own> OwnObject;

template <class Object>
void Exercise(Object* object, int round) {
    for (int i = 0; i < 3; ++i)
        object->AsyncCall(std::bind(&Counter::Add, _1));
    if (object->SyncCall(std::bind(&Counter::Self, _1)) != object->GetServant())
        ++g_failures;
    if (round % 5 == 0) {
        try {
            object->SyncCall(std::bind(&Counter::Throw, _1));
            ++g_failures;
        } catch (const std::exception&) {
        }
    }
}

// Destroyed by a call of its own, on its worker; the owner does not wait.
template <class Object>
void DestroyOnWorker(Object* object) {
    object->AsyncCall([object](Counter*) { delete object; });
}

// Counts until it is no more than target or time runs out (threads that end
// by design may still be on their way out; threads of the platform's own may
// have ended meanwhile).
int SettledThreadCount(int target) {
    int count = TestEnv::ProcessThreadCount();
    for (int i = 0; i < 100 && count > target; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        count = TestEnv::ProcessThreadCount();
    }
    return count;
}

TEST(AotlStress, ManyThreadsCreateCallAndDestroy) {
    const int threads = 4, rounds = 750;
    const int before = TestEnv::ProcessThreadCount();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t] {
            for (int r = 0; r < rounds; ++r) {
                switch ((r + t) % 4) {
                case 0: {
                    SharedObject object;
                    Exercise(&object, r);
                    break;
                }
                case 1: {
                    auto* object = new SharedObject;
                    Exercise(object, r);
                    DestroyOnWorker(object);
                    break;
                }
                case 2: {
                    OwnObject object;
                    Exercise(&object, r);
                    break;
                }
                case 3: {
                    auto* object = new OwnObject;
                    Exercise(object, r);
                    DestroyOnWorker(object);
                    break;
                }
                }
            }
        });
    for (auto& t : pool)
        t.join();
    // Objects destroyed on the shared worker are gone once its queue has drained.
    {
        SharedObject barrier;
        barrier.SyncCall([](Counter*) {});
    }
    Shared::DestroyWorker();
    EXPECT_LE(SettledThreadCount(before), before);
    EXPECT_EQ(g_live, 0);
    EXPECT_EQ(g_adds, threads * rounds * 3);
    EXPECT_EQ(g_failures, 0);
}

}  // namespace
