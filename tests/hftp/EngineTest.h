#pragma once
// Fixture for tests that run transfers: a factory with a counted default
// proxy query, and the engine's teardown after each test, as the front end
// does at the end of a download task.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "hftp/ServiceFactory.h"
#include "tests/common/test_env.h"
#include "tests/hftp/RecordingObserver.h"

class TestFactory : public hftp::ServiceFactory {
public:
    hftp::ProxyInfo GetProxyInfo() override {
        ++proxyQueries;
        return proxy;
    }
    hftp::ProxyInfo proxy;
    std::atomic<int> proxyQueries{0};
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Every service of the test must be released by then.
    void TearDown() override;
    static void TearDownEngine();

    // A plain pooled GET, the front end's call.
    std::shared_ptr<hftp::IService> Get(const std::string& path,
                                        const std::shared_ptr<RecordingObserver>& observer,
                                        long timeout = 0);
    // The same through a loner service.
    std::shared_ptr<hftp::IService> GetLoner(const std::string& path,
                                             const std::shared_ptr<RecordingObserver>& observer,
                                             long timeout = 0);

    TestFactory factory;
};
