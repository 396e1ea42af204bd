#pragma once
// Thread policy: every active object of one instance lives on one
// process-wide worker, created on first use and destroyed on request.
#include <windows.h>

#include <functional>

#include "aotl/ActiveJob.h"
#include "aotl/WorkerThread.h"

namespace AOTL {

template <class Servant, class E, class WorkerPolicy>
class SharedThread {
public:
    typedef E ExceptionType;
    typedef detail::ActiveJob<E> Job;
    typedef detail::WorkerThread<Servant, Job, WorkerPolicy> Worker;

    SharedThread() { GetWorker()->Attach(); }
    SharedThread(const SharedThread&) = delete;
    SharedThread& operator=(const SharedThread&) = delete;
    // The worker keeps running after its last client; only DestroyWorker ends it.
    ~SharedThread() { GetWorker()->Detach(std::function<void()>([] {})); }

    // The shared worker, created when the slot is empty. Two threads that
    // race here each build one; the loser destroys its own again.
    static Worker* GetWorker() {
        Worker* worker = Load();
        if (worker)
            return worker;
        Worker* fresh = new Worker();
        if (::InterlockedCompareExchangePointer(Slot(), fresh, nullptr) != nullptr)
            delete fresh;
        return Load();
    }

    // Empties the slot and destroys its worker (stopped and joined; queued
    // jobs are dropped). No active object of this instance may remain, and
    // the caller must not be the shared worker.
    static void DestroyWorker() {
        delete static_cast<Worker*>(::InterlockedExchangePointer(Slot(), nullptr));
    }

    static void Post(Job job) { GetWorker()->Post(std::move(job)); }

    static bool IsWorkerThread() {
        Worker* worker = Load();
        if (!worker)
            return false;
        DWORD id = worker->ThreadId();
        return id != 0 && id == ::GetCurrentThreadId();
    }

private:
    static PVOID volatile* Slot() {
        static PVOID volatile slot = nullptr;
        return &slot;
    }
    static Worker* Load() {
        return static_cast<Worker*>(::InterlockedCompareExchangePointer(Slot(), nullptr, nullptr));
    }
};

}  // namespace AOTL
