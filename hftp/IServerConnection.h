#pragma once
// Sends one HTTP request per call and hands the whole answer to a callback.
#include <functional>
#include <string>

namespace hftp {

class IServerConnection {
public:
    // (request id, end state, body: the whole response when the state is Completed, else empty)
    using Callback = std::function<void(int, int, const std::string&)>;

    virtual ~IServerConnection() = default;
    // GET when body is empty, otherwise POST of body. callback must not be empty;
    // it is called once, on the engine's shared worker thread.
    virtual void Request(int requestId, const std::string& url, const std::string& body,
                         Callback callback) = 0;
};

}  // namespace hftp
