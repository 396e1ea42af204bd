#include "hftp/detail/ServerConnection.h"

#include <exception>
#include <functional>
#include <memory>

#include "aotl/HlpCall.h"
#include "aotl/SyncResult.h"
#include "hftp/ProxyInfo.h"
#include "hftp/detail/Observer.h"
#include "hftp/detail/PooledService.h"
#include "hftp/detail/ServicesManager.h"

namespace hftp {
namespace detail {

void ServerConnection::Request(int requestId, const std::string& url, const std::string& body,
                               Callback callback) {
    typedef PooledService::Policy Policy;
    std::shared_ptr<Observer> observer = std::make_shared<Observer>(callback, requestId);
    // The service is made and handed to its observer inside one job on the
    // shared worker: the pool drives the transfer only in later jobs, so the
    // observer owns its service before the first notice.
    auto start = [&] {
        std::unique_ptr<PooledService> service(
            new PooledService(url, body, observer, ProxyInfo(), std::string(), std::string(), 0));
        observer->Adopt(std::move(service));
    };
    if (Policy::IsWorkerThread()) {
        start();
        return;
    }
    // The manager is made here, off the worker, so the job only looks it up.
    ServicesManager::Instance();
    Policy client;  // keeps the shared worker for the length of the job
    AOTL::detail::SyncResult<void, std::exception> result;
    Policy::Post(Policy::Job(
        nullptr,
        AOTL::detail::MakeHlpCall(start, [&result] { result.SetResult(std::monostate()); }),
        [&result](std::exception e) { result.SetException(e); }));
    result.Wait();
}

}  // namespace detail
}  // namespace hftp
