#pragma once
// A service whose transfer runs on a worker thread of its own, as one
// blocking job. Releasing it waits until the transfer has ended; released
// from inside one of its own notices, it returns at once and the transfer
// still runs to its end.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "aotl/ActiveObject.h"
#include "aotl/DefaultWorkerThreadPolicy.h"
#include "aotl/OwnThread.h"
#include "hftp/IObserver.h"
#include "hftp/IService.h"
#include "hftp/ProxyInfo.h"
#include "hftp/detail/Service.h"

namespace hftp {
namespace detail {

class LonerService : public IService {
public:
    typedef AOTL::OwnThread<Service, std::exception, AOTL::DefaultWorkerThreadPolicy> Policy;

    // The variants of Service, with the same arguments.
    LonerService(const std::string& url, std::shared_ptr<IObserver> observer,
                 const ProxyInfo& proxy, const std::string& user, const std::string& password,
                 long timeout, const std::vector<std::string>& headers);
    LonerService(bool noBody, const std::string& url, std::shared_ptr<IObserver> observer,
                 const ProxyInfo& proxy, const std::string& user, const std::string& password,
                 long timeout, const std::string& body, const std::vector<std::string>& headers);
    LonerService(const std::string& url, long long from, long long to,
                 std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                 const std::string& user, const std::string& password, long timeout);
    LonerService(const std::string& url, const std::string& body,
                 std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                 const std::string& user, const std::string& password, long timeout);
    LonerService(const std::string& url, const std::vector<unsigned char>& body,
                 std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                 const std::string& user, const std::string& password, long timeout);
    LonerService(const LonerService&) = delete;
    LonerService& operator=(const LonerService&) = delete;

    // Returns once the transfer has ended and its end has been reported.
    void Wait() override;

private:
    void Start();

    AOTL::detail::ActiveObject<Service, Policy> service;
};

}  // namespace detail
}  // namespace hftp
