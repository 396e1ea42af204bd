#pragma once
// The observer of one server-connection request: collects the response in
// memory, owns the request's pooled service, and at the end of the transfer
// releases that service and then hands the answer to the callback.
#include <memory>
#include <string>
#include <vector>

#include "hftp/IObserver.h"
#include "hftp/IServerConnection.h"

namespace hftp {
namespace detail {

class PooledService;

class Observer : public IObserver {
public:
    Observer(IServerConnection::Callback callback, int requestId);
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    bool OnData(IDataAccessor* data, IDownloadStatus* status) override;

    // Takes over the request's service. Called on the shared worker in the same
    // job that made the service, so no notice of the transfer comes before it.
    void Adopt(std::unique_ptr<PooledService> requestService);

private:
    IServerConnection::Callback callback;
    int requestId;
    std::vector<unsigned char> body;
    std::unique_ptr<PooledService> service;
};

}  // namespace detail
}  // namespace hftp
