#pragma once
// The front end's engine factory: the engine's own, answering the default
// proxy query with "no proxy" (the HTTP client library then honours its proxy
// environment variables).
#include <memory>

#include "hftp/ServiceFactory.h"

class ServiceFactory : public hftp::ServiceFactory {
public:
    hftp::ProxyInfo GetProxyInfo() override;
};

std::shared_ptr<hftp::IServiceFactory> CreateServiceFactory();
