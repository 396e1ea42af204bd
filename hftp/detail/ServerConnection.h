#pragma once
// Sends one HTTP request per call through a pooled service (GET, or POST of
// the body) and hands the whole answer to the callback.
#include <string>

#include "hftp/IServerConnection.h"

namespace hftp {
namespace detail {

class ServerConnection : public IServerConnection {
public:
    void Request(int requestId, const std::string& url, const std::string& body,
                 Callback callback) override;
};

}  // namespace detail
}  // namespace hftp
