/*
 * Runs one transfer on a dedicated worker: each constructor builds the Service inside the active
 * object and then queues its Perform through Start. Perform blocks that worker until the transfer
 * ends and reports the end in the same job, so a call queued later runs only after the report.
 * Wait relies on this order.
 */
#include "hftp/detail/LonerService.h"

#include <functional>

namespace hftp {
namespace detail {

LonerService::LonerService(const std::string& url, std::shared_ptr<IObserver> observer,
                           const ProxyInfo& proxy, const std::string& user,
                           const std::string& password, long timeout,
                           const std::vector<std::string>& headers)
    : service(url, std::move(observer), proxy, user, password, timeout, headers) {
    Start();
}

LonerService::LonerService(bool noBody, const std::string& url,
                           std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                           const std::string& user, const std::string& password, long timeout,
                           const std::string& body, const std::vector<std::string>& headers)
    : service(noBody, url, std::move(observer), proxy, user, password, timeout, body, headers) {
    Start();
}

// Bounds 0 and 99 request "0-99", the first 100 bytes; 500 and -1 request "500-", everything from
// byte 500 on. Bounds that add up to 0, such as 0 and 0, ask for the size only.
LonerService::LonerService(const std::string& url, long long from, long long to,
                           std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                           const std::string& user, const std::string& password, long timeout)
    : service(url, from, to, std::move(observer), proxy, user, password, timeout) {
    Start();
}

LonerService::LonerService(const std::string& url, const std::string& body,
                           std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                           const std::string& user, const std::string& password, long timeout)
    : service(url, body, std::move(observer), proxy, user, password, timeout) {
    Start();
}

LonerService::LonerService(const std::string& url, const std::vector<unsigned char>& body,
                           std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                           const std::string& user, const std::string& password, long timeout)
    : service(url, body, std::move(observer), proxy, user, password, timeout) {
    Start();
}

void LonerService::Start() {
    service.AsyncCall(std::bind(&Service::Perform, std::placeholders::_1));
}

// On the worker itself a queued call would wait for a job that cannot start before the current one
// returns, so the servant is called directly.
void LonerService::Wait() {
    // The barrier: a call queued behind the transfer job.
    if (service.IsWorkerThread())
        service.GetServant()->Wait();
    else
        service.SyncCall(std::bind(&IService::Wait, std::placeholders::_1));
}

}  // namespace detail
}  // namespace hftp
