/*
 * Joins a Service on the shared worker to the pool that drives it. Each constructor makes the
 * Service and then registers its easy handle with the manager, this object being the owner to
 * notify. The end comes back through OnDone, which passes the result on to Service::OnComplete and
 * so to the observer.
 */
#include "hftp/detail/PooledService.h"

#include <functional>

#include "hftp/detail/ServicesManager.h"

namespace hftp {
namespace detail {

PooledService::PooledService(const std::string& url, std::shared_ptr<IObserver> observer,
                             const ProxyInfo& proxy, const std::string& user,
                             const std::string& password, long timeout,
                             const std::vector<std::string>& headers)
    : service(url, std::move(observer), proxy, user, password, timeout, headers) {
    Register();
}

// Here a positive timeout, in seconds, caps the whole transfer and the connect phase; in every
// variant it also ends a transfer that stays below 1 byte per second for that long.
PooledService::PooledService(bool noBody, const std::string& url,
                             std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                             const std::string& user, const std::string& password, long timeout,
                             const std::string& body, const std::vector<std::string>& headers)
    : service(noBody, url, std::move(observer), proxy, user, password, timeout, body, headers) {
    Register();
}

PooledService::PooledService(const std::string& url, long long from, long long to,
                             std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                             const std::string& user, const std::string& password, long timeout)
    : service(url, from, to, std::move(observer), proxy, user, password, timeout) {
    Register();
}

PooledService::PooledService(const std::string& url, const std::string& body,
                             std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                             const std::string& user, const std::string& password, long timeout)
    : service(url, body, std::move(observer), proxy, user, password, timeout) {
    Register();
}

PooledService::PooledService(const std::string& url, const std::vector<unsigned char>& body,
                             std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                             const std::string& user, const std::string& password, long timeout)
    : service(url, body, std::move(observer), proxy, user, password, timeout) {
    Register();
}

PooledService::~PooledService() {
    // Taking the handle out comes first, because the service member frees it once this body ends.
    // An exception leaving a destructor would end the program, so none gets out.
    try {
        ServicesManager* manager = ServicesManager::Instance();
        // A transfer that still runs leaves the pool here and is driven no further.
        if (void* handle = QueryHandle())
            manager->Remove(this, handle);
    } catch (...) {
        // The transfer object is destroyed below in any case.
    }
}

void PooledService::Register() {
    ServicesManager* manager = ServicesManager::Instance();
    void* handle = QueryHandle();
    if (!handle) {
        // The pool cannot drive a transfer without a handle: it ends at once,
        // as a call on a null handle ends, in a job of its own.
        OnDone(CURLE_BAD_FUNCTION_ARGUMENT);
        return;
    }
    manager->Add(this, handle);
}

// When the pool calls this, it is still in its loop over ended transfers, so OnComplete is queued
// and not run here.
void PooledService::OnDone(CURLcode code) {
    service.AsyncCall(std::bind(&Service::OnComplete, std::placeholders::_1, code));
}

void* PooledService::QueryHandle() {
    // A caller already on the worker, such as the start job of ServerConnection::Request, must not
    // wait for a job queued behind its own.
    if (service.IsWorkerThread())
        return service.GetServant()->GetHandle();
    return service.SyncCall(std::bind(&Service::GetHandle, std::placeholders::_1));
}

}  // namespace detail
}  // namespace hftp
