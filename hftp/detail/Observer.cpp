#include "hftp/detail/Observer.h"

#include "hftp/detail/PooledService.h"

namespace hftp {
namespace detail {

Observer::Observer(IServerConnection::Callback callback, int requestId)
    : callback(std::move(callback)), requestId(requestId) {}

void Observer::Adopt(std::unique_ptr<PooledService> requestService) {
    service = std::move(requestService);
}

bool Observer::OnData(IDataAccessor* data, IDownloadStatus* status) {
    const DownloadState state = status->GetState();
    if (state == Receiving) {
        const std::size_t size = data->GetSize();
        // The vector grows geometrically: growing it to the exact new size
        // on every block would copy the whole body each time.
        if (size != 0)
            body.insert(body.end(), data->GetData(), data->GetData() + size);
        return true;
    }
    // Without a service this is the notice of a transfer whose service could
    // not be made; the request's caller learns of that from its exception.
    if (!service)
        return false;

    // The end may be reported from inside the client library's header
    // callback, which still uses the transfer after this returns. So the
    // service is released in a job of its own on the shared worker, and only
    // then does the answer go out: whoever receives it may tear the engine
    // down at once. The job takes copies, since this observer goes with the
    // service.
    PooledService* ended = service.release();
    IServerConnection::Callback answer = callback;
    const int id = requestId;
    std::string text;
    if (state == Completed)
        text.assign(body.begin(), body.end());
    PooledService::Policy::Post(PooledService::Policy::Job(
        nullptr, [ended, answer, id, state, text]() {
            delete ended;
            answer(id, state, text);
        }));
    return state == Completed;
}

}  // namespace detail
}  // namespace hftp
