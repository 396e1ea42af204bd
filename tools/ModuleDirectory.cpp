#include "tools/ModuleDirectory.h"

#include <vector>

#include "tools/PathSyntax.h"

namespace Tools {
namespace FileTools {

std::wstring GetModuleDirectory(HMODULE module) {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    DWORD length = ::GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A result equal to the buffer size means the name was cut.
    while (length != 0 && length == buffer.size()) {
        buffer.assign(buffer.size() + MAX_PATH, L'\0');
        length = ::GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    }
    if (length == 0)
        return std::wstring();
    return GetDirectoryName(std::wstring(buffer.data(), length));
}

}  // namespace FileTools
}  // namespace Tools
