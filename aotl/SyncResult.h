#pragma once
// Meeting point of one synchronous call: the worker reports into it exactly
// once (result, error or servant gone), the caller waits on it.
#include <condition_variable>
#include <mutex>
#include <variant>

namespace AOTL {
namespace detail {

// What every instance holds: the one report, kept under a lock, and the wait
// for it. Value is the stored result (a servant that was gone yields Value()).
// The destructor is here, with all of the state, so that it waits before any
// of it is destroyed.
template <class Value, class E>
class SyncResultState {
public:
    SyncResultState(const SyncResultState&) = delete;
    SyncResultState& operator=(const SyncResultState&) = delete;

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

protected:
    SyncResultState() : value_(), completed_(false), error_(false), disposed_(false) {}
    // Waits as WaitForValue does and discards what it would throw.
    ~SyncResultState() {
        try {
            WaitForValue();
        } catch (...) {
        }
    }

    void SetValue(const Value& value) {
        std::lock_guard<std::mutex> lock(mutex_);
        value_ = value;
        completed_ = true;
        condition_.notify_all();
    }

    // Throws a plain copy of the stored error.
    Value WaitForValue() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!completed_)
            condition_.wait(lock);
        if (error_)
            throw E(exception_);
        if (disposed_)
            return Value();
        return value_;
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    Value value_;
    E exception_;
    bool completed_;
    bool error_;
    bool disposed_;
};

// R is the call's result type (a servant that was gone yields R()). The
// destructor waits as Wait does and discards what it would throw.
template <class R, class E>
class SyncResult : public SyncResultState<R, E> {
public:
    SyncResult() = default;

    void SetResult(const R& result) { this->SetValue(result); }

    // Throws a plain copy of the stored error.
    R Wait() { return this->WaitForValue(); }
};

// No result: SetResult takes an empty placeholder so that it is bound like
// the other instances' setter; a servant that was gone returns normally.
template <class E>
class SyncResult<void, E> : public SyncResultState<std::monostate, E> {
public:
    SyncResult() = default;

    void SetResult(std::monostate nothing) { this->SetValue(nothing); }

    void Wait() { this->WaitForValue(); }
};

}  // namespace detail
}  // namespace AOTL
