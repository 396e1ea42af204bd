#include "tools/RunKey.h"

#include <windows.h>

#include <vector>

namespace Tools {
namespace SystemTools {

namespace {

const wchar_t RunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace

SharedRegKeyHandle OpenRunKey(bool forReading) {
    HKEY key = nullptr;
    const LONG status = ::RegCreateKeyExW(HKEY_CURRENT_USER, RunKeyPath, 0, nullptr, 0,
                                          forReading ? KEY_READ : KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        key = nullptr;
    return SharedRegKeyHandle(key);
}

bool CheckRunValue(const std::wstring& name, const std::wstring& expected) {
    const SharedRegKeyHandle key = OpenRunKey(true);
    if (!key)
        return false;

    // Only half of the buffer is offered, so that the data is always followed by
    // a NUL, also when it was stored without one.
    std::vector<wchar_t> buffer(2048, 0);
    DWORD size = 2048;
    LONG status = ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(buffer.data()), &size);
    while (status == ERROR_MORE_DATA) {
        // size now holds the bytes needed: as many characters leave the same
        // zero half behind the data.
        buffer.assign(size, 0);
        status = ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(buffer.data()), &size);
    }
    if (status != ERROR_SUCCESS)
        return false;
    return expected == std::wstring(buffer.data());
}

void SetRunValue(const std::wstring& name, const std::wstring& text) {
    const SharedRegKeyHandle key = OpenRunKey(false);
    if (!key)
        return;
    ::RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void DeleteRunValue(const std::wstring& name) {
    const SharedRegKeyHandle key = OpenRunKey(false);
    if (!key)
        return;
    ::RegDeleteValueW(key.Get(), name.c_str());
}

}  // namespace SystemTools
}  // namespace Tools
