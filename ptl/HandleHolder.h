#pragma once
// Owns an operating-system handle and closes it exactly once, when its last owner
// goes. The single-owner form cannot be copied and closes in its destructor or
// Reset; copies of the shared form share one handle, the last one closes it.
#include <memory>
#include <type_traits>

#include "ptl/HandlePolicy.h"
#include "ptl/HoldPolicy.h"

namespace PTL {
namespace HTL {

template <class HoldPolicyT>
class HandleHolder {
public:
    typedef HoldPolicyT HoldPolicy;
    typedef typename HoldPolicy::HandlePolicy HandlePolicy;
    typedef typename HandlePolicy::Handle Handle;

    // The value 0 makes an empty holder. The handle is stored unchanged; for the
    // shared form, if its count cannot be allocated the handle is closed at once
    // and the allocation failure propagates.
    explicit HandleHolder(Handle h) : m_holder(HoldPolicy::ToHolder(h)) {}

    // The held value, or the policy's invalid value when the holder is empty.
    Handle Get() const {
        typename HoldPolicy::Holder* p = m_holder.get();
        return p ? HoldPolicy::ToHandle(p) : HandlePolicy::InvalidValue();
    }

    bool IsValid() const { return m_holder && HandlePolicy::IsValid(Get()); }

    explicit operator bool() const { return IsValid(); }

    // Single-owner form: takes h and closes the handle held before, unless h is
    // the value already held.
    void Reset(Handle h) {
        static_assert(IsSingleOwner, "only a single-owner holder can be reset");
        if (h == Get())
            return;
        m_holder.reset(HoldPolicy::ToHolder(h));
    }

private:
    static constexpr bool IsSingleOwner =
        std::is_same<typename HoldPolicy::Pointer,
                     std::unique_ptr<typename HoldPolicy::Holder>>::value;

    typename HoldPolicy::Pointer m_holder;
};

template <class HandlePolicyT>
using UniqueHandleHolder = HandleHolder<Detail::Fast::HoldPolicy<HandlePolicyT, Detail::ScopedPtr>>;

template <class HandlePolicyT>
using SharedHandleHolder = HandleHolder<Detail::Fast::HoldPolicy<HandlePolicyT, Detail::SharedPtr>>;

}  // namespace HTL
}  // namespace PTL
