#pragma once
// Proxy settings that every transfer receives by value. The default record
// sets no proxy, so the HTTP client library falls back to its environment.
#include <cstdint>
#include <string>

namespace hftp {

struct ProxyInfo {
    std::int32_t type = 0;     // CURLOPT_PROXYTYPE
    std::string name;          // the proxy is used only when this is not empty
    std::int32_t number = 0;   // carried along, not read by the engine
    std::string text1;         // carried along, not read by the engine
    std::string text2;         // carried along, not read by the engine
    std::string address;       // CURLOPT_PROXY
    std::string credentials;   // CURLOPT_PROXYUSERPWD
};

}  // namespace hftp
