#include "plugin/window/ResourceString.h"

#include "plugin/window/ModuleInstance.h"

namespace Window {

std::wstring LoadResourceString(UINT id) {
    // With a buffer size of 0 LoadStringW hands out a pointer to the string in
    // the resource itself, which is not NUL-terminated, and returns its length.
    const wchar_t* text = nullptr;
    int length = LoadStringW(ModuleInstance(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr)
        return std::wstring();
    return std::wstring(text, static_cast<std::size_t>(length));
}

}  // namespace Window
