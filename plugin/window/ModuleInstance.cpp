#include "plugin/window/ModuleInstance.h"

namespace Window {

HINSTANCE ModuleInstance() {
    // The address of this function lies in the module we are part of; the
    // reference count stays as it is, so nothing has to be released.
    static const HINSTANCE instance = [] {
        HMODULE module = nullptr;
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                    GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                reinterpret_cast<LPCWSTR>(&ModuleInstance), &module))
            module = nullptr;
        return static_cast<HINSTANCE>(module);
    }();
    return instance;
}

}  // namespace Window
