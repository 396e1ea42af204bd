#pragma once
// A service whose transfer lives on the shared worker and is driven, without
// blocking, by the pool together with every other pooled transfer. Releasing
// it cancels an unfinished transfer, which its observer hears as Aborted.
//
// Not to be constructed or released inside a data or header notice of a
// pooled transfer: those run while the client library works on the pool.
#include <curl/curl.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "aotl/ActiveObject.h"
#include "aotl/DefaultWorkerThreadPolicy.h"
#include "aotl/SharedThread.h"
#include "hftp/IObserver.h"
#include "hftp/IService.h"
#include "hftp/ProxyInfo.h"
#include "hftp/detail/IPooled.h"
#include "hftp/detail/Service.h"

namespace hftp {
namespace detail {

class PooledService : public IPooled, public IService {
public:
    typedef AOTL::SharedThread<Service, std::exception, AOTL::DefaultWorkerThreadPolicy> Policy;

    // The variants of Service, with the same arguments.
    PooledService(const std::string& url, std::shared_ptr<IObserver> observer,
                  const ProxyInfo& proxy, const std::string& user, const std::string& password,
                  long timeout, const std::vector<std::string>& headers);
    PooledService(bool noBody, const std::string& url, std::shared_ptr<IObserver> observer,
                  const ProxyInfo& proxy, const std::string& user, const std::string& password,
                  long timeout, const std::string& body, const std::vector<std::string>& headers);
    PooledService(const std::string& url, long long from, long long to,
                  std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                  const std::string& user, const std::string& password, long timeout);
    PooledService(const std::string& url, const std::string& body,
                  std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                  const std::string& user, const std::string& password, long timeout);
    PooledService(const std::string& url, const std::vector<unsigned char>& body,
                  std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                  const std::string& user, const std::string& password, long timeout);
    PooledService(const PooledService&) = delete;
    PooledService& operator=(const PooledService&) = delete;
    ~PooledService() override;

    // Called by the pool on the shared worker; the end is reported in a job of its own.
    void OnDone(CURLcode code) override;

    // The transfer's easy handle; null when it has none.
    void* QueryHandle();

private:
    void Register();

    AOTL::detail::ActiveObject<Service, Policy> service;
};

}  // namespace detail
}  // namespace hftp
