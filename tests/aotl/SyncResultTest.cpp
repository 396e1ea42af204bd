// The synchronous result object and the call-then-report functor.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <typeinfo>
#include <variant>

#include "aotl/HlpCall.h"
#include "aotl/SyncResult.h"

namespace {

// The void* instance hands a value back through Wait, while the void instance takes a
// std::monostate in SetResult and its Wait is used only for returning.
typedef AOTL::detail::SyncResult<void*, std::exception> PtrResult;
typedef AOTL::detail::SyncResult<void, std::exception> VoidResult;

// Only its address matters: a non-null result that can't be mistaken for the nullptr a disposed
// call yields.
int g_target;

TEST(SyncResult, PointerInstanceReturnsWhatWasReported) {
    struct Case {
        const char* name;
        void (*report)(PtrResult&);
        void* expected;
    };
    // The lambdas capture nothing, so they convert to the plain function pointers in Case;
    // g_target is global and needs no capture.
    const Case cases[] = {
        {"result", [](PtrResult& r) { r.SetResult(&g_target); }, &g_target},
        {"null result", [](PtrResult& r) { r.SetResult(nullptr); }, nullptr},
        {"disposed", [](PtrResult& r) { r.SetDisposed(); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtrResult result;
        c.report(result);
        EXPECT_EQ(result.Wait(), c.expected);
        EXPECT_EQ(result.Wait(), c.expected);  // completed once, for good
    }
}

TEST(SyncResult, VoidInstanceReturnsForResultAndDisposed) {
    VoidResult a;
    a.SetResult(std::monostate());
    a.Wait();
    VoidResult b;
    b.SetDisposed();
    b.Wait();
}

// A stored error is rethrown as a plain std::exception, every time, and the
// destructor swallows it.
TEST(SyncResult, StoredErrorIsRethrownAsPlainException) {
    // Held by pointer so that reset() can run the destructor inside EXPECT_NO_THROW while the
    // error is still stored.
    auto result = std::make_unique<PtrResult>();
    result->SetException(std::runtime_error("derived text"));
    for (int i = 0; i < 2; ++i) {
        try {
            result->Wait();
            ADD_FAILURE() << "no throw";
        } catch (const std::exception& e) {
            // The handler would also catch a derived exception, but typeid looks at the dynamic
            // type, so a surviving std::runtime_error fails here.
            EXPECT_EQ(typeid(e), typeid(std::exception));
            EXPECT_STREQ(e.what(), std::exception().what());
        }
    }
    EXPECT_NO_THROW(result.reset());
    VoidResult v;
    v.SetException(std::logic_error("x"));
    EXPECT_THROW(v.Wait(), std::exception);
}

TEST(SyncResult, WaitBlocksUntilAnotherThreadReports) {
    PtrResult result;
    // With std::launch::async Wait runs on its own thread; a deferred task would give
    // future_status::deferred below, not timeout.
    auto waiter = std::async(std::launch::async, [&] { return result.Wait(); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    result.SetResult(&g_target);
    EXPECT_EQ(waiter.get(), &g_target);
}

TEST(HlpCall, ReportsTheCallsResult) {
    void* reported = nullptr;
    auto call = AOTL::detail::MakeHlpCall([]() -> void* { return &g_target; }, [&](void* p) { reported = p; });
    call();
    EXPECT_EQ(reported, &g_target);

    std::string log;
    auto voidCall = AOTL::detail::MakeHlpCall([&] { log += "call,"; }, [&] { log += "report"; });
    voidCall();
    EXPECT_EQ(log, "call,report");
}

// A call that throws leaves the HlpCall unchanged and never reports, so a
// result fed by that report stays pending.
TEST(HlpCall, ThrowingCallNeverReports) {
    PtrResult result;
    // The explicit return type is needed: a body that only throws would deduce void, and the
    // report takes a void*.
    auto call = AOTL::detail::MakeHlpCall([]() -> void* { throw std::out_of_range("x"); },
                                          [&](void* p) { result.SetResult(p); });
    EXPECT_THROW(call(), std::out_of_range);
    auto waiter = std::async(std::launch::async, [&] { return result.Wait(); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // Releases the waiter, since otherwise get(), and even the future's destructor, would block
    // forever.
    result.SetDisposed();
    EXPECT_EQ(waiter.get(), nullptr);
}

}  // namespace
