#pragma once
// What a holder knows about its handle type: the value that stands for no handle
// and the system function that closes one.
#include <cstdint>
#include <type_traits>

#include "ptl/CreatePolicy.h"

namespace PTL {
namespace HTL {

// CheckerT::Check receives the close function's result; CreatePolicyT is carried
// for the owner of the instantiation and not used by the holders.
template <typename HandleT, std::intptr_t InvalidV, typename CloseFnT, CloseFnT CloseFn,
          typename CheckerT, typename CreatePolicyT = Default::CreatePolicy>
struct HandlePolicy {
    typedef HandleT Handle;
    typedef CheckerT Checker;
    typedef CreatePolicyT CreatePolicy;

    static Handle InvalidValue() {
        if constexpr (std::is_pointer<Handle>::value)
            return reinterpret_cast<Handle>(InvalidV);
        else
            return static_cast<Handle>(InvalidV);
    }

    static bool IsValid(Handle h) { return h != InvalidValue(); }

    // Closes a valid handle once; the checker decides what a failure means.
    static void Close(Handle h) noexcept {
        if (IsValid(h))
            Checker::Check(CloseFn(h));
    }
};

}  // namespace HTL
}  // namespace PTL
