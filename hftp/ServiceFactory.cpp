/*
 * Turns each service request into one new object in the same steps: choose the proxy record,
 * convert the wide texts to UTF-8, and pass everything to the constructor of LonerService or
 * PooledService. The overload alone decides the kind of request, since each one forwards its own
 * parameter set to the matching constructor. Nothing here checks the URL, the range or the body.
 * The services are given no pointer to the factory, so a caller may drop the factory once the call
 * returns, as the benchmark does with its temporary one.
 */
#include "hftp/ServiceFactory.h"

#include "hftp/detail/LonerService.h"
#include "hftp/detail/PooledService.h"
#include "hftp/detail/ServerConnection.h"
#include "tools/StringTools.h"

namespace hftp {

namespace {

// A text that does not convert is passed on empty.
std::string Utf8(const std::wstring& text) {
    std::string converted;
    Tools::StringTools::TryConvertToUtf8(text, converted);
    return converted;
}

// Gives one result per input line in the same order. A line that converts to nothing keeps its
// place as an empty string instead of being dropped, so three lines in are three lines out.
std::vector<std::string> Utf8(const std::vector<std::wstring>& lines) {
    std::vector<std::string> converted;
    converted.reserve(lines.size());
    for (const std::wstring& line : lines)
        converted.push_back(Utf8(line));
    return converted;
}

}  // namespace

// Only a null pointer leads to GetProxyInfo. A record that is given but empty is taken as it
// stands, so passing a default ProxyInfo sets no proxy even when the factory has one to offer. The
// result is a copy, so the caller's record is not referred to after the choice.
ProxyInfo ServiceFactory::ChooseProxy(const ProxyInfo* proxy) {
    ProxyInfo chosen;
    if (!proxy)
        chosen = GetProxyInfo();
    else
        chosen = *proxy;
    return chosen;
}

// The converted texts are temporaries and chosen is a local, all gone when this returns, so the
// service has to copy whatever the transfer needs later. The observer reference, taken by value,
// is moved on instead.
std::shared_ptr<IService> ServiceFactory::CreateLonerService(
    const std::wstring& url, const std::vector<unsigned char>& body,
    std::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
    const std::wstring& password, long timeout) {
    const ProxyInfo chosen = ChooseProxy(proxy);
    return std::shared_ptr<IService>(new detail::LonerService(
        Utf8(url), body, std::move(observer), chosen, Utf8(user), Utf8(password), timeout));
}

// The body is forwarded without conversion, unlike the wide texts, so the caller supplies it in
// the encoding the server is to receive.
std::shared_ptr<IService> ServiceFactory::CreateLonerService(
    const std::wstring& url, const std::string& body, std::shared_ptr<IObserver> observer,
    const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password,
    long timeout) {
    const ProxyInfo chosen = ChooseProxy(proxy);
    return std::shared_ptr<IService>(new detail::LonerService(
        Utf8(url), body, std::move(observer), chosen, Utf8(user), Utf8(password), timeout));
}

// The range is forwarded untouched because its signs and sum carry meaning: 0 and 0 ask for the
// size only, while 100 and -1 (sum 99) ask for everything from byte 100.
std::shared_ptr<IService> ServiceFactory::CreateLonerService(
    const std::wstring& url, std::int64_t from, std::int64_t to,
    std::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
    const std::wstring& password, long timeout) {
    const ProxyInfo chosen = ChooseProxy(proxy);
    return std::shared_ptr<IService>(new detail::LonerService(
        Utf8(url), from, to, std::move(observer), chosen, Utf8(user), Utf8(password), timeout));
}

// The only loner variant that takes a body and header lines together; the lines go through the
// list form of Utf8.
std::shared_ptr<IService> ServiceFactory::CreateLonerService(
    bool noBody, const std::wstring& url, std::shared_ptr<IObserver> observer,
    const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password, long timeout,
    const std::string& body, const std::vector<std::wstring>& headers) {
    const ProxyInfo chosen = ChooseProxy(proxy);
    return std::shared_ptr<IService>(
        new detail::LonerService(noBody, Utf8(url), std::move(observer), chosen, Utf8(user),
                                 Utf8(password), timeout, body, Utf8(headers)));
}

std::shared_ptr<IService> ServiceFactory::CreateLonerService(
    const std::wstring& url, std::shared_ptr<IObserver> observer, const ProxyInfo* proxy,
    const std::wstring& user, const std::wstring& password, long timeout,
    const std::vector<std::wstring>& headers) {
    const ProxyInfo chosen = ChooseProxy(proxy);
    return std::shared_ptr<IService>(new detail::LonerService(
        Utf8(url), std::move(observer), chosen, Utf8(user), Utf8(password), timeout, Utf8(headers)));
}

std::shared_ptr<IService> ServiceFactory::CreatePooledService(
    const std::wstring& url, const std::vector<unsigned char>& body,
    std::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
    const std::wstring& password, long timeout) {
    // Settled before the service is built: if GetProxyInfo throws, no transfer has been created
    // and the observer is not called.
    const ProxyInfo chosen = ChooseProxy(proxy);
    return std::shared_ptr<IService>(new detail::PooledService(
        Utf8(url), body, std::move(observer), chosen, Utf8(user), Utf8(password), timeout));
}

std::shared_ptr<IService> ServiceFactory::CreatePooledService(
    const std::wstring& url, const std::string& body, std::shared_ptr<IObserver> observer,
    const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password,
    long timeout) {
    const ProxyInfo chosen = ChooseProxy(proxy);
    return std::shared_ptr<IService>(new detail::PooledService(
        Utf8(url), body, std::move(observer), chosen, Utf8(user), Utf8(password), timeout));
}

std::shared_ptr<IService> ServiceFactory::CreatePooledService(
    const std::wstring& url, std::int64_t from, std::int64_t to,
    std::shared_ptr<IObserver> observer, const ProxyInfo* proxy, const std::wstring& user,
    const std::wstring& password, long timeout) {
    const ProxyInfo chosen = ChooseProxy(proxy);
    return std::shared_ptr<IService>(new detail::PooledService(
        Utf8(url), from, to, std::move(observer), chosen, Utf8(user), Utf8(password), timeout));
}

// Mirrors the loner variant with the same parameters; a change to the arguments of one belongs in
// the other too, or the two kinds would treat equal calls differently.
std::shared_ptr<IService> ServiceFactory::CreatePooledService(
    bool noBody, const std::wstring& url, std::shared_ptr<IObserver> observer,
    const ProxyInfo* proxy, const std::wstring& user, const std::wstring& password, long timeout,
    const std::string& body, const std::vector<std::wstring>& headers) {
    const ProxyInfo chosen = ChooseProxy(proxy);
    return std::shared_ptr<IService>(
        new detail::PooledService(noBody, Utf8(url), std::move(observer), chosen, Utf8(user),
                                  Utf8(password), timeout, body, Utf8(headers)));
}

std::shared_ptr<IService> ServiceFactory::CreatePooledService(
    const std::wstring& url, std::shared_ptr<IObserver> observer, const ProxyInfo* proxy,
    const std::wstring& user, const std::wstring& password, long timeout,
    const std::vector<std::wstring>& headers) {
    const ProxyInfo chosen = ChooseProxy(proxy);
    return std::shared_ptr<IService>(new detail::PooledService(
        Utf8(url), std::move(observer), chosen, Utf8(user), Utf8(password), timeout, Utf8(headers)));
}

// Takes no proxy and does not consult GetProxyInfo, so the factory's default settings are not
// handed to server connections here. Each call builds a separate object.
std::shared_ptr<IServerConnection> ServiceFactory::CreateServerConnection() {
    return std::shared_ptr<IServerConnection>(new detail::ServerConnection());
}

}  // namespace hftp
