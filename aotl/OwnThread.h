#pragma once
// Thread policy: each active object carries a worker of its own.
#include <windows.h>

#include <functional>

#include "aotl/ActiveJob.h"
#include "aotl/WorkerThread.h"

namespace AOTL {

template <class Servant, class E, class WorkerPolicy>
class OwnThread {
public:
    typedef E ExceptionType;
    typedef detail::ActiveJob<E> Job;
    typedef detail::WorkerThread<Servant, Job, WorkerPolicy> Worker;

    OwnThread() { worker_.Attach(); }
    OwnThread(const OwnThread&) = delete;
    OwnThread& operator=(const OwnThread&) = delete;
    // Detaches, then the worker's destructor stops and joins it (or, from one
    // of its own jobs, lets it end after that job).
    ~OwnThread() { worker_.Detach(std::function<void()>([] {})); }

    void Post(Job job) { worker_.Post(std::move(job)); }

    bool IsWorkerThread() const {
        DWORD id = worker_.ThreadId();
        return id != 0 && id == ::GetCurrentThreadId();
    }

private:
    Worker worker_;
};

}  // namespace AOTL
