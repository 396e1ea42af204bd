#pragma once
// Meeting point of one synchronous call: the worker reports into it exactly
// once (result, error or servant gone), the caller waits on it.
#include <condition_variable>
#include <mutex>
#include <variant>

namespace AOTL {
namespace detail {

// R is the call's result type (a servant that was gone yields R()).
template <class R, class E>
class SyncResult {
public:
    SyncResult() : result_(), completed_(false), error_(false), disposed_(false) {}
    SyncResult(const SyncResult&) = delete;
    SyncResult& operator=(const SyncResult&) = delete;
    // Waits as Wait does and discards what it would throw.
    ~SyncResult() {
        try {
            Wait();
        } catch (...) {
        }
    }

    void SetResult(const R& result) {
        std::lock_guard<std::mutex> lock(mutex_);
        result_ = result;
        completed_ = true;
        condition_.notify_all();
    }

    void SetException(E e) {
        std::lock_guard<std::mutex> lock(mutex_);
        exception_ = e;
        error_ = true;
        completed_ = true;
        condition_.notify_all();
    }

    void SetDisposed() {
        std::lock_guard<std::mutex> lock(mutex_);
        disposed_ = true;
        completed_ = true;
        condition_.notify_all();
    }

    // Throws a plain copy of the stored error.
    R Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!completed_)
            condition_.wait(lock);
        if (error_)
            throw E(exception_);
        if (disposed_)
            return R();
        return result_;
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    R result_;
    E exception_;
    bool completed_;
    bool error_;
    bool disposed_;
};

// No result: SetResult takes an empty placeholder so that it is bound like
// the other instances' setter; a servant that was gone returns normally.
template <class E>
class SyncResult<void, E> {
public:
    SyncResult() : completed_(false), error_(false), disposed_(false) {}
    SyncResult(const SyncResult&) = delete;
    SyncResult& operator=(const SyncResult&) = delete;
    ~SyncResult() {
        try {
            Wait();
        } catch (...) {
        }
    }

    void SetResult(std::monostate) {
        std::lock_guard<std::mutex> lock(mutex_);
        completed_ = true;
        condition_.notify_all();
    }

    void SetException(E e) {
        std::lock_guard<std::mutex> lock(mutex_);
        exception_ = e;
        error_ = true;
        completed_ = true;
        condition_.notify_all();
    }

    void SetDisposed() {
        std::lock_guard<std::mutex> lock(mutex_);
        disposed_ = true;
        completed_ = true;
        condition_.notify_all();
    }

    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!completed_)
            condition_.wait(lock);
        if (error_)
            throw E(exception_);
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    E exception_;
    bool completed_;
    bool error_;
    bool disposed_;
};

}  // namespace detail
}  // namespace AOTL
