#pragma once
#include <windows.h>

namespace Window {

// Sole owner of a GDI object (font, bitmap, pen); deletes it once.
template <class Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle object) : object(object) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() { Reset(); }

    void Reset(Handle replacement = nullptr) {
        if (object != nullptr && object != replacement)
            DeleteObject(object);
        object = replacement;
    }
    Handle Get() const { return object; }

private:
    Handle object = nullptr;
};

}  // namespace Window
