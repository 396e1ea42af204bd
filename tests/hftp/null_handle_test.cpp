// A transfer whose easy handle cannot be made still ends, as Failed with
// CURLE_BAD_FUNCTION_ARGUMENT. The handle is refused by making the client
// library's next allocation fail.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "hftp/detail/ServicesManager.h"
#include "tests/hftp/EngineTest.h"

namespace {

std::atomic<bool> failNextCalloc{false};

void* Calloc(size_t count, size_t size) {
    if (failNextCalloc.exchange(false))
        return nullptr;
    return std::calloc(count, size);
}
char* Strdup(const char* text) {
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    return copy ? std::strcpy(copy, text) : nullptr;
}

class NullHandleTest : public EngineTest {
protected:
    static void SetUpTestSuite() {
        // Take the library's initialisation over with counted allocation.
        curl_global_cleanup();
        curl_global_init_mem(CURL_GLOBAL_ALL, std::malloc, std::free, std::realloc, Strdup, Calloc);
    }
    // With the services manager and its pool in place, the next allocation of
    // the library is the new easy handle's: passes over an empty pool allocate
    // nothing.
    void SetUp() override {
        EngineTest::SetUp();
        hftp::detail::ServicesManager::Instance();
        failNextCalloc = true;
    }
    void TearDown() override {
        EXPECT_FALSE(failNextCalloc) << "the handle was made after all";
        failNextCalloc = false;
        EngineTest::TearDown();
    }
    void ExpectFailedEnd(const RecordingObserver& observer) {
        const auto notices = observer.Notices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].state, hftp::Failed);
        EXPECT_EQ(notices[0].errorCode, CURLE_BAD_FUNCTION_ARGUMENT);
        EXPECT_FALSE(notices[0].header);
    }
};

TEST_F(NullHandleTest, PooledTransferEndsAsFailed) {
    auto observer = std::make_shared<RecordingObserver>();
    auto service = Get("/bytes/100", observer);
    ASSERT_TRUE(observer->WaitForEnd(10000));
    service.reset();
    ExpectFailedEnd(*observer);
    // The engine goes on with the next transfer.
    auto next = std::make_shared<RecordingObserver>();
    service = Get("/bytes/100", next);
    ASSERT_TRUE(next->WaitForEnd());
    service.reset();
    EXPECT_EQ(next->EndNotices().at(0).state, hftp::Completed);
}

TEST_F(NullHandleTest, PooledServiceReleasedBeforeTheEndIsReportedEndsOnce) {
    auto observer = std::make_shared<RecordingObserver>();
    Get("/bytes/100", observer).reset();
    ExpectFailedEnd(*observer);
}

TEST_F(NullHandleTest, LonerTransferEndsAsFailed) {
    auto observer = std::make_shared<RecordingObserver>();
    auto service = GetLoner("/bytes/100", observer);
    service->Wait();
    service.reset();
    ExpectFailedEnd(*observer);
}

TEST_F(NullHandleTest, ServerConnectionAnswersFailed) {
    std::atomic<int> state{-1};
    factory.CreateServerConnection()->Request(
        7, TestEnv::ServerUrl("/bytes/100"), "",
        [&](int id, int s, const std::string& text) { state = id == 7 && text.empty() ? s : -2; });
    for (int i = 0; i < 1000 && state == -1; ++i)
        Sleep(10);
    EXPECT_EQ(state, hftp::Failed);
}

}  // namespace
