// Active objects on the shared worker and on workers of their own.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "aotl/ActiveObject.h"
#include "aotl/DefaultWorkerThreadPolicy.h"
#include "aotl/OwnThread.h"
#include "aotl/SharedThread.h"
#include "ThreadProbe.h"
#include "tests/common/test_env.h"

namespace {

using AotlTest::Gate;
using AotlTest::ThreadProbe;
using std::placeholders::_1;

// What the servants of one test did; calls is touched only on the worker and
// read after a synchronous call or the servant's end.
struct Probe {
    std::atomic<int> constructed{0}, destroyed{0};
    std::atomic<DWORD> ctorThread{0}, dtorThread{0}, callThread{0};
    std::vector<int> calls;
    size_t callsAtDestruction = 0;
};

class Recorder {
public:
    explicit Recorder(Probe* probe) : probe_(probe) {
        probe_->ctorThread = ::GetCurrentThreadId();
        ++probe_->constructed;
    }
    // Fails as kind says: "std" a standard exception, anything else an int.
    Recorder(Probe* probe, std::string kind) : probe_(probe) {
        if (kind == "std")
            throw std::runtime_error("servant constructor failed");
        throw 3;
    }
    ~Recorder() {
        probe_->callsAtDestruction = probe_->calls.size();
        probe_->dtorThread = ::GetCurrentThreadId();
        ++probe_->destroyed;
    }
    void Append(int value) {
        probe_->callThread = ::GetCurrentThreadId();
        probe_->calls.push_back(value);
    }
    void* Self() { return this; }
    void Throw() { throw std::runtime_error("servant text"); }
    void ThrowInt() { throw 7; }

private:
    Probe* probe_;
};

struct SharedTag {};
typedef AOTL::SharedThread<SharedTag, std::exception, AOTL::DefaultWorkerThreadPolicy> Shared;
typedef AOTL::OwnThread<Recorder, std::exception, AOTL::DefaultWorkerThreadPolicy> Own;
typedef Shared::Job Job;

// The shared policy with a hook that runs on the posting thread right after
// each post: it tells a test that a synchronous call has been queued.
struct HookedShared : Shared {
    static std::function<void()>& AfterPost() {
        static std::function<void()> hook;
        return hook;
    }
    static void Post(Job job) {
        Shared::Post(std::move(job));
        if (AfterPost())
            AfterPost()();
    }
};

typedef AOTL::detail::ActiveObject<Recorder, Shared> SharedObject;
typedef AOTL::detail::ActiveObject<Recorder, Own> OwnObject;

// Runs fn on the shared worker and waits for it.
void OnSharedWorker(std::function<void()> fn) {
    Gate done;
    Shared::Post(Job(nullptr, [&] {
        fn();
        done.Open();
    }));
    ASSERT_TRUE(done.WaitOpen());
}

template <class Object>
class ActiveObjectTest : public ::testing::Test {
protected:
    void TearDown() override { Shared::DestroyWorker(); }
};
typedef ::testing::Types<SharedObject, OwnObject> Objects;
TYPED_TEST_SUITE(ActiveObjectTest, Objects);

TYPED_TEST(ActiveObjectTest, ServantLivesOnlyOnTheWorker) {
    Probe probe;
    {
        TypeParam object(&probe);
        EXPECT_EQ(probe.constructed, 1);
        EXPECT_NE(probe.ctorThread, ::GetCurrentThreadId());
        EXPECT_FALSE(object.IsWorkerThread());
        bool onWorker = false;
        object.SyncCall([&](Recorder* r) {
            onWorker = object.IsWorkerThread();
            r->Append(0);
        });
        EXPECT_TRUE(onWorker);
        EXPECT_EQ(probe.callThread, probe.ctorThread);
        EXPECT_EQ(object.SyncCall(std::bind(&Recorder::Self, _1)), static_cast<void*>(object.GetServant()));
    }
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_EQ(probe.dtorThread, probe.ctorThread);
}

// Asynchronous calls run in the order made; a synchronous call made after
// them returns only once they have all run.
TYPED_TEST(ActiveObjectTest, SyncCallIsABarrierBehindAsyncCalls) {
    Probe probe;
    TypeParam object(&probe);
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i) {
        object.AsyncCall(std::bind(&Recorder::Append, _1, i));
        expected.push_back(i);
    }
    object.SyncCall([](Recorder&) {});
    EXPECT_EQ(probe.calls, expected);
}

TYPED_TEST(ActiveObjectTest, DestructionRunsQueuedAsyncCallsFirst) {
    Probe probe;
    {
        TypeParam object(&probe);
        for (int i = 0; i < 100; ++i)
            object.AsyncCall(std::bind(&Recorder::Append, _1, i));
    }
    EXPECT_EQ(probe.callsAtDestruction, 100u);
    EXPECT_EQ(probe.destroyed, 1);
}

// A failing member reaches a synchronous caller as a plain std::exception;
// in an asynchronous call it is dropped and the object stays usable.
TYPED_TEST(ActiveObjectTest, MemberFailuresCrossAsPlainExceptions) {
    Probe probe;
    TypeParam object(&probe);
    const std::function<void(Recorder*)> failures[] = {std::bind(&Recorder::Throw, _1),
                                                       std::bind(&Recorder::ThrowInt, _1)};
    for (const auto& failure : failures) {
        try {
            object.SyncCall(failure);
            ADD_FAILURE() << "no throw";
        } catch (const std::exception& e) {
            EXPECT_EQ(typeid(e), typeid(std::exception));
            EXPECT_STREQ(e.what(), std::exception().what());
        }
        object.AsyncCall(failure);
    }
    object.AsyncCall(std::bind(&Recorder::Append, _1, 1));
    object.SyncCall(std::bind(&Recorder::Append, _1, 2));
    EXPECT_EQ(probe.calls, (std::vector<int>{1, 2}));
}

// A failing servant constructor leaves no object and no extra thread; the
// caller on another thread gets a plain std::exception.
TYPED_TEST(ActiveObjectTest, ServantConstructorFailureLeavesNothingBehind) {
    Shared::GetWorker();  // the shared worker's own thread is not at stake
    const int threadsBefore = TestEnv::ProcessThreadCount();
    for (const char* kind : {"std", "int"}) {  // no SCOPED_TRACE: it starts a thread of gtest's
        Probe probe;
        try {
            TypeParam object(&probe, std::string(kind));
            ADD_FAILURE() << "no throw for " << kind;
        } catch (const std::exception& e) {
            EXPECT_EQ(typeid(e), typeid(std::exception)) << kind;
        }
        EXPECT_EQ(probe.constructed, 0) << kind;
    }
    // No growth: threads of the platform's own may end meanwhile.
    EXPECT_LE(TestEnv::ProcessThreadCount(), threadsBefore);
}

class SharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override { Shared::DestroyWorker(); }
    void TearDown() override { Shared::DestroyWorker(); }
};

// After a failed construction the shared worker has no client: asked to
// stop, it ends at once.
TEST_F(SharedObjectTest, ServantConstructorFailureReleasesTheClient) {
    Probe probe;
    EXPECT_THROW(SharedObject(&probe, std::string("std")), std::exception);
    Shared::Worker* worker = Shared::GetWorker();
    ThreadProbe thread(worker->ThreadId());
    Shared::Post(Job(nullptr, [worker] { worker->Stop(); }));
    EXPECT_TRUE(thread.Ended(3000)) << "a client is still attached";
}

// On its own worker, construction and destruction run directly: posting a
// job there would wait for itself.
TEST_F(SharedObjectTest, CreatedAndDisposedDirectlyOnTheWorker) {
    Probe probe;
    bool createdAtOnce = false, destroyedAtOnce = false;
    std::string failure;
    OnSharedWorker([&] {
        auto* object = new SharedObject(&probe);
        createdAtOnce = object->GetServant() != nullptr && probe.ctorThread == ::GetCurrentThreadId();
        delete object;
        destroyedAtOnce = probe.destroyed == 1;
        try {
            SharedObject failing(&probe, std::string("std"));
        } catch (const std::runtime_error& e) {  // unchanged on the worker
            failure = e.what();
        }
    });
    EXPECT_TRUE(createdAtOnce);
    EXPECT_TRUE(destroyedAtOnce);
    EXPECT_EQ(failure, "servant constructor failed");
}

// Calls queued for an object that is destroyed on the worker before their
// turn find the servant gone: an asynchronous one is dropped, a synchronous
// caller is released without a result.
TEST_F(SharedObjectTest, CallsReachingADisposedServant) {
    Probe probe;
    {
        Gate go;
        auto* object = new SharedObject(&probe);
        Shared::Post(Job(nullptr, [&go, object] {
            go.WaitOpen();
            delete object;
        }));
        object->AsyncCall(std::bind(&Recorder::Append, _1, 1));
        go.Open();
    }
    Probe next;
    SharedObject other(&next);
    other.SyncCall(std::bind(&Recorder::Append, _1, 2));
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_EQ(next.calls, std::vector<int>{2});

    auto sync = [](auto call) {
        Gate posted;
        Probe p;
        auto* object = new AOTL::detail::ActiveObject<Recorder, HookedShared>(&p);
        Shared::Post(Job(nullptr, [&posted, object] {
            posted.WaitOpen();
            delete object;
        }));
        HookedShared::AfterPost() = [&posted] { posted.Open(); };
        auto result = call(*object);  // object is deleted while this waits
        HookedShared::AfterPost() = nullptr;
        EXPECT_TRUE(p.calls.empty());
        return result;
    };
    EXPECT_EQ(sync([](auto& o) { return o.SyncCall(std::bind(&Recorder::Self, _1)); }), nullptr);
    EXPECT_TRUE(sync([](auto& o) {
        o.SyncCall(std::bind(&Recorder::Append, _1, 3));
        return true;
    }));
}

// Destroyed from one of its own calls: no deadlock; the servant outlives
// that call, the worker thread ends after it, later calls are dropped.
TEST(OwnObject, DestroyedFromItsOwnCall) {
    Probe probe;
    auto* object = new OwnObject(&probe);
    ThreadProbe thread(probe.ctorThread);
    Gate go;
    object->AsyncCall([&go, object](Recorder* r) {
        go.WaitOpen();
        delete object;
        r->Append(1);
    });
    object->AsyncCall(std::bind(&Recorder::Append, _1, 2));
    go.Open();
    ASSERT_TRUE(thread.Ended());
    EXPECT_EQ(probe.calls, std::vector<int>{1});
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_EQ(probe.dtorThread, probe.ctorThread);
}

}  // namespace
