/*
 * Settles all create calls of the abstract interface and leaves one question open, the default
 * proxy. A service call with a null proxy goes through ChooseProxy to the derived class's
 * GetProxyInfo and uses the answer for that one service. The answer is not cached, as the class
 * has no fields: each such call asks again, so a changed setting reaches services created
 * afterwards.
 */
#pragma once
// Creates every kind of service. Wide texts (URL, credentials, header lines)
// are converted to UTF-8; a text that cannot be converted is passed on empty.
// Clients derive from it and answer GetProxyInfo, the proxy settings used
// when a create call is given none.
#include "hftp/IServiceFactory.h"

namespace hftp {

// Cannot be instantiated itself, since GetProxyInfo is pure virtual. The override runs on the
// thread that makes the create call, so it must guard its settings itself when several threads
// create services.
class ServiceFactory : public IServiceFactory {
public:
    std::shared_ptr<IService> CreateLonerService(
        const std::wstring& url, const std::vector<unsigned char>& body,
        std::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
        const std::wstring& password, long timeout) override;
    std::shared_ptr<IService> CreateLonerService(
        const std::wstring& url, const std::string& body, std::shared_ptr<IObserver> observer,
        const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password,
        long timeout) override;
    // Both offsets are 64-bit, so a range may start beyond 4 GiB, for example at byte 5368709120
    // (5 x 2^30).
    std::shared_ptr<IService> CreateLonerService(
        const std::wstring& url, std::int64_t from, std::int64_t to,
        std::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
        const std::wstring& password, long timeout) override;
    std::shared_ptr<IService> CreateLonerService(
        bool noBody, const std::wstring& url, std::shared_ptr<IObserver> observer,
        const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password,
        long timeout, const std::string& body, const std::vector<std::wstring>& headers) override;
    // headers has no default value; a caller without extra lines passes an empty vector.
    std::shared_ptr<IService> CreateLonerService(
        const std::wstring& url, std::shared_ptr<IObserver> observer, const ProxyInfo* proxy,
        const std::wstring& user, const std::wstring& password, long timeout,
        const std::vector<std::wstring>& headers) override;

    // The pooled overloads repeat the loner ones parameter for parameter, so a caller changes the
    // kind of service by changing the method name alone. What differs is how the transfer is run
    // and what releasing the service does.
    std::shared_ptr<IService> CreatePooledService(
        const std::wstring& url, const std::vector<unsigned char>& body,
        std::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
        const std::wstring& password, long timeout) override;
    std::shared_ptr<IService> CreatePooledService(
        const std::wstring& url, const std::string& body, std::shared_ptr<IObserver> observer,
        const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password,
        long timeout) override;
    std::shared_ptr<IService> CreatePooledService(
        const std::wstring& url, std::int64_t from, std::int64_t to,
        std::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
        const std::wstring& password, long timeout) override;
    std::shared_ptr<IService> CreatePooledService(
        bool noBody, const std::wstring& url, std::shared_ptr<IObserver> observer,
        const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password,
        long timeout, const std::string& body, const std::vector<std::wstring>& headers) override;
    std::shared_ptr<IService> CreatePooledService(
        const std::wstring& url, std::shared_ptr<IObserver> observer, const ProxyInfo* proxy,
        const std::wstring& user, const std::wstring& password, long timeout,
        const std::vector<std::wstring>& headers) override;

    // The result is typed as the interface, so users of this header do not depend on the class
    // behind it.
    std::shared_ptr<IServerConnection> CreateServerConnection() override;

    // Proxy settings for create calls given none.
    virtual ProxyInfo GetProxyInfo() = 0;

private:
    // The caller's record, or GetProxyInfo() when there is none.
    ProxyInfo ChooseProxy(const ProxyInfo* proxy);
};

}  // namespace hftp
