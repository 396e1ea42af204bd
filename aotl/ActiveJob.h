#pragma once
// One queued unit of work: a call and the handlers that report its failure.
#include <exception>
#include <functional>
#include <utility>

#include "aotl/disposed_exception.h"

namespace AOTL {
namespace detail {

template <class E>
class ActiveJob {
public:
    typedef E ExceptionType;

    // Every function may be empty; a default job does nothing.
    explicit ActiveJob(void* tag = nullptr, std::function<void()> call = std::function<void()>(),
                       std::function<void(E)> errorHandler = std::function<void(E)>(),
                       std::function<void()> disposedHandler = std::function<void()>())
        : tag_(tag), call_(std::move(call)), errorHandler_(std::move(errorHandler)),
          disposedHandler_(std::move(disposedHandler)) {}

    // Runs the call. A servant that was gone ends the job through the disposed
    // handler; every other failure leaves for the worker loop.
    void Call() {
        if (!call_)
            return;
        try {
            call_();
        } catch (const disposed_exception&) {
            if (disposedHandler_)
                disposedHandler_();
        }
    }

    // Hands the error handler a plain copy of e: neither the type nor a
    // derived class's text travels.
    void OnError(const std::exception& e) {
        if (!errorHandler_)
            return;
        try {
            errorHandler_(E(e));
        } catch (const disposed_exception&) {
        }
    }

private:
    void* tag_;  // the servant addressed; not consulted by the worker
    std::function<void()> call_;
    std::function<void(E)> errorHandler_;
    std::function<void()> disposedHandler_;
};

}  // namespace detail
}  // namespace AOTL
