#pragma once
// The holder keeps the handle value itself in a smart pointer, as if it were the
// address of an object: a single-owner holder is one pointer and allocates
// nothing, a shared one allocates only its reference count. Deleting that
// pseudo-pointer is what closes the handle.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace PTL {
namespace HTL {
namespace Detail {

template <class T> using ScopedPtr = std::unique_ptr<T>;
template <class T> using SharedPtr = std::shared_ptr<T>;

namespace Fast {

template <class HandlePolicyT, template <class> class PointerT>
struct HoldPolicy {
    typedef HandlePolicyT HandlePolicy;
    typedef typename HandlePolicy::Handle Handle;

    // Never constructed and never allocated: a Holder pointer only carries a
    // handle value, and no memory at that value is ever read or written.
    class Holder {
    public:
        Holder() = delete;
        ~Holder() {}
        static void operator delete(void* p) noexcept {
            if (p)
                HandlePolicy::Close(ToHandle(static_cast<Holder*>(p)));
        }
    };

    typedef PointerT<Holder> Pointer;

    static Holder* ToHolder(Handle h) {
        if constexpr (std::is_pointer<Handle>::value)
            return reinterpret_cast<Holder*>(h);
        else
            return reinterpret_cast<Holder*>(static_cast<std::uintptr_t>(h));
    }

    static Handle ToHandle(Holder* p) {
        if constexpr (std::is_pointer<Handle>::value)
            return reinterpret_cast<Handle>(p);
        else
            return static_cast<Handle>(reinterpret_cast<std::uintptr_t>(p));
    }

    // The deletion both smart pointers perform on their stored pointer.
    static void DeleteHolder(Holder* p) noexcept { delete p; }
};

}  // namespace Fast
}  // namespace Detail
}  // namespace HTL
}  // namespace PTL
