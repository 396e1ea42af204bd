/*
 * Starts pooled and loner transfers against the local test server with a test's path, observer and
 * timeout, and destroys the engine's shared manager and worker after each test.
 */
#include "tests/hftp/EngineTest.h"

#include <vector>

#include "hftp/detail/PooledService.h"
#include "hftp/detail/ServicesManager.h"

// A fatal failure here makes the test framework skip the test body, though TearDown still runs.
void EngineTest::SetUp() { ASSERT_NE(TestEnv::ServerPort(), 0) << "test server not running"; }

void EngineTest::TearDown() { TearDownEngine(); }

void EngineTest::TearDownEngine() {
    hftp::detail::ServicesManager::DestroyInstance();
    hftp::detail::PooledService::Policy::DestroyWorker();
}

std::shared_ptr<hftp::IService> EngineTest::Get(const std::string& path,
                                                const std::shared_ptr<RecordingObserver>& observer,
                                                long timeout) {
    return factory.CreatePooledService(TestEnv::ServerUrlW(path), observer, nullptr, L"", L"",
                                       timeout, std::vector<std::wstring>());
}

// Takes the same arguments as Get, so one case can run through both kinds of service.
std::shared_ptr<hftp::IService> EngineTest::GetLoner(
    const std::string& path, const std::shared_ptr<RecordingObserver>& observer, long timeout) {
    return factory.CreateLonerService(TestEnv::ServerUrlW(path), observer, nullptr, L"", L"",
                                      timeout, std::vector<std::wstring>());
}
