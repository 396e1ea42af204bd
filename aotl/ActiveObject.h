#pragma once
// Owns one servant and keeps it on the worker chosen by the thread policy:
// the servant is constructed, called and destroyed only there, one job at a
// time in queue order. Queued calls hold the servant only weakly, so a call
// that finds it gone fails with "Object disposed": an asynchronous one is
// dropped, a synchronous caller is released without a result.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "aotl/ActiveJob.h"
#include "aotl/HlpCall.h"
#include "aotl/SyncResult.h"
#include "aotl/disposed_exception.h"

namespace AOTL {
namespace detail {

// A strong reference for the length of a queued call, or "Object disposed".
template <class Servant>
std::shared_ptr<Servant> LockServant(const std::weak_ptr<Servant>& servant) {
    std::shared_ptr<Servant> locked = servant.lock();
    if (!locked)
        throw disposed_exception();
    return locked;
}

// Applies a binding to the servant: a member binding with the servant left
// open as its first argument (std::bind(&S::F, std::placeholders::_1, args...))
// or any callable taking S*, S& or std::shared_ptr<S>.
template <class Servant, class Binding>
decltype(auto) InvokeOnServant(Binding& binding, const std::shared_ptr<Servant>& servant) {
    if constexpr (std::is_invocable_v<Binding&, Servant*>)
        return binding(servant.get());
    else if constexpr (std::is_invocable_v<Binding&, Servant&>)
        return binding(*servant);
    else
        return binding(servant);
}

template <class Servant, class Binding>
using BindingResult = decltype(InvokeOnServant<Servant>(std::declval<Binding&>(),
                                                        std::declval<const std::shared_ptr<Servant>&>()));

template <class Servant, class Policy>
class ActiveObject {
public:
    typedef typename Policy::ExceptionType ExceptionType;
    typedef typename Policy::Job Job;

    // Attaches to the worker, then builds the servant there from copies of
    // args. A failing servant constructor reaches a caller on another thread
    // as a plain std::exception, one on the worker unchanged; either way the
    // client is released again and no object exists.
    template <class... Args,
              class = std::enable_if_t<std::is_constructible_v<Servant, Args&...>>>
    explicit ActiveObject(Args... args) {
        Create([&args...] { return new Servant(args...); });
    }

    ActiveObject(const ActiveObject&) = delete;
    ActiveObject& operator=(const ActiveObject&) = delete;

    // Every call queued before runs first; then the servant is destroyed on
    // the worker, then the policy goes.
    ~ActiveObject() {
        Dispose();
        servant_.reset();
    }

    // Queues a member call and returns at once, also on the worker. Its
    // failure and a servant that is gone are dropped.
    template <class Binding>
    void AsyncCall(Binding binding) {
        std::weak_ptr<Servant> weak(servant_);
        policy_.Post(Job(Tag(), [weak, binding]() mutable { InvokeOnServant<Servant>(binding, LockServant(weak)); }));
    }

    // Queues a member call and waits for it; returns its result, R() when the
    // servant was gone, or throws a plain std::exception when it failed.
    // Never on this object's worker: there call GetServant() directly.
    template <class Binding>
    BindingResult<Servant, Binding> SyncCall(Binding binding) {
        typedef BindingResult<Servant, Binding> R;
        SyncResult<R, ExceptionType> result;
        std::weak_ptr<Servant> weak(servant_);
        auto call = [weak, binding]() mutable -> R { return InvokeOnServant<Servant>(binding, LockServant(weak)); };
        policy_.Post(Job(Tag(), MakeHlpCall(std::move(call), ReportTo(result)),
                         [&result](ExceptionType e) { result.SetException(e); },
                         [&result] { result.SetDisposed(); }));
        // Nothing of this object is touched from here on.
        return result.Wait();
    }

    // For owners on the worker thread only.
    Servant* GetServant() const { return servant_.get(); }

    bool IsWorkerThread() const { return policy_.IsWorkerThread(); }

private:
    void* Tag() const { return static_cast<void*>(servant_.get()); }

    template <class R>
    static auto ReportTo(SyncResult<R, ExceptionType>& result) {
        if constexpr (std::is_void_v<R>)
            return [&result] { result.SetResult(std::monostate()); };
        else
            return [&result](R value) { result.SetResult(value); };
    }

    template <class Factory>
    void Create(Factory factory) {
        if (policy_.IsWorkerThread()) {
            SetObject(factory());
            return;
        }
        SyncResult<void, ExceptionType> result;
        policy_.Post(Job(nullptr, MakeHlpCall([this, &factory] { SetObject(factory()); }, ReportTo(result)),
                         [&result](ExceptionType e) { result.SetException(e); }));
        result.Wait();
    }

    // The Dispose job has no error handler: the servant's destructor must not throw.
    void Dispose() {
        if (policy_.IsWorkerThread()) {
            Reset();
            return;
        }
        SyncResult<void, ExceptionType> result;
        policy_.Post(Job(Tag(), MakeHlpCall([this] { Reset(); }, ReportTo(result))));
        result.Wait();
    }

    void SetObject(Servant* servant) { servant_.reset(servant); }
    // Destroys the servant unless a running call still holds it.
    void Reset() { servant_.reset(); }

    Policy policy_;
    std::shared_ptr<Servant> servant_;
};

}  // namespace detail
}  // namespace AOTL
