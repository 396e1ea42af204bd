/*
 * Builds the engine factory, whose proxy answer is a default-constructed ProxyInfo.
 */
#include "plugin/ServiceFactory.h"

hftp::ProxyInfo ServiceFactory::GetProxyInfo() {
    return hftp::ProxyInfo();
}

std::shared_ptr<hftp::IServiceFactory> CreateServiceFactory() {
    return std::make_shared<ServiceFactory>();
}
