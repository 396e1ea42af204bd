#pragma once
// The process-wide owner of the transfer pool and of the pump thread that
// drives it: every 10 ms the pump queues one pass over all pooled transfers on
// the shared worker. Created by the first pooled service, torn down by
// DestroyInstance once every pooled service is gone.
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>

#include "aotl/ActiveObject.h"
#include "aotl/DefaultWorkerThreadPolicy.h"
#include "aotl/SharedThread.h"
#include "aotl/ThreadAdapter.h"
#include "hftp/detail/CurlPool.h"
#include "hftp/detail/IPooled.h"

namespace hftp {
namespace detail {

class Service;

class ServicesManager {
public:
    // The pool shares the worker of the pooled transfers.
    typedef AOTL::SharedThread<Service, std::exception, AOTL::DefaultWorkerThreadPolicy> SharedPolicy;
    typedef AOTL::detail::ActiveObject<CurlPool, SharedPolicy> PoolObject;

    // The current manager, created on first use.
    static ServicesManager* Instance();
    // Empties the process-wide slot and destroys its manager. Not on the shared worker.
    static void DestroyInstance();

    ServicesManager();
    ~ServicesManager();
    ServicesManager(const ServicesManager&) = delete;
    ServicesManager& operator=(const ServicesManager&) = delete;

    // Register and unregister a pooled transfer, from any thread.
    void Add(IPooled* owner, void* handle);
    void Remove(IPooled* owner, void* handle);

    // The pump thread's run and stop functions.
    void Run();
    void Stop();

private:
    template <class Member>
    void CallPool(Member member, IPooled* owner, void* handle);

    std::unique_ptr<Tools::ThreadAdapter::Thread> pump;
    std::mutex mutex;
    std::atomic<bool> running;
    std::unique_ptr<PoolObject> pool;
};

}  // namespace detail
}  // namespace hftp
