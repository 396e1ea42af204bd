// The pool on its own, driven from the test thread: registration, removal
// and the report of ended transfers.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <optional>
#include <vector>

#include "hftp/detail/CurlPool.h"
#include "tests/common/test_env.h"

namespace {

using hftp::detail::CurlPool;

struct Owner : hftp::detail::IPooled {
    void OnDone(CURLcode code) override { codes.push_back(code); }
    std::vector<CURLcode> codes;
};

size_t Discard(char*, size_t size, size_t nmemb, void*) { return size * nmemb; }

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(TestEnv::ServerPort(), 0); }
    // The handles go before the pool: each still uses the pool's share, whose
    // lock lives in the pool, and a share in use is not freed.
    void TearDown() override {
        for (CURL* easy : handles)
            curl_easy_cleanup(easy);
        ownedPool.reset();
    }
    CurlPool& MakePool() { return ownedPool.emplace(); }
    CURL* Handle(const std::string& path) {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, TestEnv::ServerUrl(path).c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
        handles.push_back(easy);
        return easy;
    }
    // Passes until every owner has heard of its end, or 10 s.
    static void Drive(CurlPool& pool, const std::vector<Owner*>& owners) {
        for (int i = 0; i < 1000; ++i) {
            pool.Perform();
            bool all = true;
            for (Owner* o : owners)
                all = all && !o->codes.empty();
            if (all)
                return;
            Sleep(10);
        }
    }
    std::vector<CURL*> handles;
    std::optional<CurlPool> ownedPool;
};

TEST_F(PoolTest, EndedTransferIsReportedOnceToItsFirstOwnerAfterLeavingThePool) {
    CurlPool& pool = MakePool();
    Owner first, second, other;
    CURL* easy = Handle("/bytes/1000");
    pool.Add(&first, easy);
    pool.Add(&second, easy);  // already registered: nothing changes
    pool.Add(&other, Handle("/status/404"));
    Drive(pool, {&first, &other});
    for (int i = 0; i < 10; ++i)
        pool.Perform();
    EXPECT_EQ(first.codes, std::vector<CURLcode>{CURLE_OK});
    EXPECT_TRUE(second.codes.empty());
    EXPECT_EQ(other.codes, std::vector<CURLcode>{CURLE_OK});  // no fail-on-error set here
    // It has left the pool: removing it again calls nothing, adding it anew drives it again.
    pool.Remove(&first, easy);
    pool.Add(&second, easy);
    Drive(pool, {&second});
    EXPECT_EQ(second.codes, std::vector<CURLcode>{CURLE_OK});
}

TEST_F(PoolTest, RemovedTransferIsNotDrivenAndNotReported) {
    CurlPool& pool = MakePool();
    Owner owner;
    CURL* easy = Handle("/bytes/1000");
    pool.Add(&owner, easy);
    pool.Perform();
    pool.Remove(&owner, easy);
    for (int i = 0; i < 50; ++i) {
        pool.Perform();
        Sleep(5);
    }
    EXPECT_TRUE(owner.codes.empty());
}

TEST_F(PoolTest, EmptyPoolReportsNothing) {
    CurlPool& pool = MakePool();
    pool.Perform();
    pool.Remove(nullptr, nullptr);
    pool.Perform();
}

TEST_F(PoolTest, TransfersResolvingANameThroughTheSharedCacheEnd) {
    CurlPool& pool = MakePool();
    std::vector<Owner> owners(4);
    std::vector<Owner*> all;
    for (Owner& o : owners) {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL,
                         ("http://localhost:" + std::to_string(TestEnv::ServerPort()) + "/bytes/10").c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
        handles.push_back(easy);
        pool.Add(&o, easy);
        all.push_back(&o);
    }
    Drive(pool, all);
    for (Owner& o : owners)
        EXPECT_EQ(o.codes, std::vector<CURLcode>{CURLE_OK});
}

}  // namespace
