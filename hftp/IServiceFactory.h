#pragma once
// Creates services: loner ones (a worker thread each) and pooled ones (driven
// together on the engine's shared worker), in five request variants each, and
// server connections. Wide texts are converted to UTF-8 here. A null proxy
// pointer asks the factory for its default proxy settings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hftp/IObserver.h"
#include "hftp/IServerConnection.h"
#include "hftp/IService.h"
#include "hftp/ProxyInfo.h"

namespace hftp {

class IServiceFactory {
public:
    virtual ~IServiceFactory() = default;

    // POST of a byte body (GET when it is empty).
    virtual std::shared_ptr<IService> CreateLonerService(
        const std::wstring& url, const std::vector<unsigned char>& body,
        std::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
        const std::wstring& password, long timeout) = 0;
    // POST of a text body (GET when it is empty).
    virtual std::shared_ptr<IService> CreateLonerService(
        const std::wstring& url, const std::string& body, std::shared_ptr<IObserver> observer,
        const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password,
        long timeout) = 0;
    // Byte range from..to (negative: open); from + to == 0 asks only for the size.
    virtual std::shared_ptr<IService> CreateLonerService(
        const std::wstring& url, std::int64_t from, std::int64_t to,
        std::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
        const std::wstring& password, long timeout) = 0;
    // Request mode: no redirects, HTTP error statuses arrive as data.
    virtual std::shared_ptr<IService> CreateLonerService(
        bool noBody, const std::wstring& url, std::shared_ptr<IObserver> observer,
        const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password,
        long timeout, const std::string& body, const std::vector<std::wstring>& headers) = 0;
    // Plain GET with extra header lines.
    virtual std::shared_ptr<IService> CreateLonerService(
        const std::wstring& url, std::shared_ptr<IObserver> observer, const ProxyInfo* proxy,
        const std::wstring& user, const std::wstring& password, long timeout,
        const std::vector<std::wstring>& headers) = 0;

    virtual std::shared_ptr<IService> CreatePooledService(
        const std::wstring& url, const std::vector<unsigned char>& body,
        std::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
        const std::wstring& password, long timeout) = 0;
    virtual std::shared_ptr<IService> CreatePooledService(
        const std::wstring& url, const std::string& body, std::shared_ptr<IObserver> observer,
        const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password,
        long timeout) = 0;
    virtual std::shared_ptr<IService> CreatePooledService(
        const std::wstring& url, std::int64_t from, std::int64_t to,
        std::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
        const std::wstring& password, long timeout) = 0;
    virtual std::shared_ptr<IService> CreatePooledService(
        bool noBody, const std::wstring& url, std::shared_ptr<IObserver> observer,
        const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password,
        long timeout, const std::string& body, const std::vector<std::wstring>& headers) = 0;
    virtual std::shared_ptr<IService> CreatePooledService(
        const std::wstring& url, std::shared_ptr<IObserver> observer, const ProxyInfo* proxy,
        const std::wstring& user, const std::wstring& password, long timeout,
        const std::vector<std::wstring>& headers) = 0;

    virtual std::shared_ptr<IServerConnection> CreateServerConnection() = 0;
};

}  // namespace hftp
