#include "hftp/detail/ServicesManager.h"

#include <windows.h>

#include <functional>

namespace hftp {
namespace detail {

namespace {

const DWORD PumpIntervalMs = 10;

PVOID volatile currentManager = nullptr;

ServicesManager* LoadCurrent() {
    return static_cast<ServicesManager*>(
        InterlockedCompareExchangePointer(&currentManager, nullptr, nullptr));
}

}  // namespace

ServicesManager* ServicesManager::Instance() {
    if (ServicesManager* current = LoadCurrent())
        return current;
    std::unique_ptr<ServicesManager> fresh(new ServicesManager());
    // A thread that loses the race destroys its own manager again.
    if (InterlockedCompareExchangePointer(&currentManager, fresh.get(), nullptr) == nullptr)
        fresh.release();
    return LoadCurrent();
}

void ServicesManager::DestroyInstance() {
    delete static_cast<ServicesManager*>(InterlockedExchangePointer(&currentManager, nullptr));
}

ServicesManager::ServicesManager() : running(true) {
    pool.reset(new PoolObject());
    pump.reset(new Tools::ThreadAdapter::Thread([this] { Run(); }, [this] { Stop(); },
                                                "hftp::ServicesManager"));
}

ServicesManager::~ServicesManager() {
    // On the shared worker the pump could not dispose of the pool (that needs
    // this very thread), so it is disposed of here first. This happens only to
    // a manager that lost the race in Instance().
    if (SharedPolicy::IsWorkerThread()) {
        std::lock_guard<std::mutex> lock(mutex);
        pool.reset();
    }
    pump->Stop();
    pump->Join();
    pool.reset();
}

void ServicesManager::Add(IPooled* owner, void* handle) { CallPool(&CurlPool::Add, owner, handle); }

void ServicesManager::Remove(IPooled* owner, void* handle) {
    CallPool(&CurlPool::Remove, owner, handle);
}

template <class Member>
void ServicesManager::CallPool(Member member, IPooled* owner, void* handle) {
    if (SharedPolicy::IsWorkerThread()) {
        // The worker never waits for the mutex: another thread may hold it
        // while it waits for this very thread. Calls made here run inside one
        // job and are thereby serialised with every other use of the pool;
        // the pool itself goes only when teardown has begun, after every
        // pooled service.
        if (CurlPool* servant = pool ? pool->GetServant() : nullptr)
            (servant->*member)(owner, handle);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (pool)
        pool->SyncCall(std::bind(member, std::placeholders::_1, owner, handle));
}

void ServicesManager::Run() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
    while (running.load()) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (pool)
                pool->AsyncCall(std::bind(&CurlPool::Perform, std::placeholders::_1));
        }
        Sleep(PumpIntervalMs);
    }
    // The pool goes on the shared worker after every pass queued before.
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<PoolObject> last(std::move(pool));
    last.reset();
}

void ServicesManager::Stop() {
    std::lock_guard<std::mutex> lock(mutex);
    running.store(false);
}

}  // namespace detail
}  // namespace hftp
