#pragma once
// The owner of a pooled transfer, told by the pool when that transfer has ended.
#include <curl/curl.h>

namespace hftp {
namespace detail {

class IPooled {
public:
    virtual ~IPooled() = default;
    // Called on the shared worker after the handle has left the pool.
    virtual void OnDone(CURLcode code) = 0;
};

}  // namespace detail
}  // namespace hftp
