#pragma once
// One thread that runs queued jobs one at a time, in the order posted.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "aotl/ThreadAdapter.h"

namespace AOTL {
namespace detail {

// Servant only tells instances apart; Job is an ActiveJob; Policy has no
// behaviour. The worker ends once it has been asked to stop and no client is
// attached; jobs still queued then are destroyed without running.
template <class Servant, class Job, class Policy>
class WorkerThread {
public:
    typedef Job JobType;

    // Returns once the worker thread runs and has recorded its id.
    WorkerThread() : clients_(0), stop_(true), started_(false), threadId_(0) {
        // stop holds the new thread back until thread_ has been stored.
        thread_ = std::make_shared<Tools::ThreadAdapter::Thread>([this] { Run(); }, [this] { Stop(); },
                                                                 "AOTL::WorkerThread");
        std::unique_lock<std::mutex> lock(mutex_);
        stop_ = false;
        condition_.notify_one();
        while (!started_)
            WaitSlice(lock);
    }

    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Stops and joins the worker, except from one of its own jobs: the
    // running loop then holds the last reference to its thread and ends
    // after that job.
    ~WorkerThread() {
        thread_->Stop();
        thread_.reset();
    }

    void Attach() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++clients_;
    }

    // fn runs, outside the lock, when the count is 0 afterwards.
    void Detach(std::function<void()> fn) {
        bool last;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (clients_ > 0)
                --clients_;
            last = clients_ == 0;
        }
        if (last && fn)
            fn();
    }

    void Post(Job job) {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
        condition_.notify_one();
    }

    // A second request does nothing; from the worker itself it does not join.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_)
                return;
            stop_ = true;
        }
        if (threadId_ != 0 && threadId_ == ::GetCurrentThreadId())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            condition_.notify_one();
        }
        thread_->Join();
    }

    // Operating-system id of the worker thread; written once before the
    // constructor returns.
    DWORD ThreadId() const { return threadId_; }

private:
    void Run() {
        std::shared_ptr<Tools::ThreadAdapter::Thread> self;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            while (stop_)
                WaitSlice(lock);
            threadId_ = ::GetCurrentThreadId();
            self = thread_;
            started_ = true;
            condition_.notify_one();
        }
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // After a stop request with clients still attached, wait in
                // slices too rather than spin; a detach is seen within one.
                while (queue_.empty() && !(stop_ && clients_ == 0))
                    WaitSlice(lock);
                if (stop_ && clients_ == 0)
                    return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            try {
                job.Call();
            } catch (const std::exception& e) {
                job.OnError(e);
            } catch (...) {
                job.OnError(std::exception());
            }
            if (self.use_count() == 1) {
                // The worker was destroyed by this job: touch nothing of it.
                job = Job();
                self.reset();
                return;
            }
        }
    }

    void WaitSlice(std::unique_lock<std::mutex>& lock) {
        condition_.wait_until(lock, std::chrono::system_clock::now() + std::chrono::milliseconds(1000));
    }

    std::uint32_t clients_;
    std::deque<Job> queue_;
    std::mutex mutex_;
    std::condition_variable condition_;
    bool stop_;
    bool started_;
    std::shared_ptr<Tools::ThreadAdapter::Thread> thread_;
    DWORD threadId_;
};

}  // namespace detail
}  // namespace AOTL
