#include "tools/UniqueFileName.h"

#include <windows.h>

#include <cwchar>

#include "tools/Existence.h"
#include "tools/StringTools.h"

namespace Tools {
namespace SystemTools {

namespace Detail {

std::wstring MakeUniqueFileName(const std::wstring& directory, const std::wstring& prefix,
                                std::uint32_t seconds, std::uint16_t milliseconds) {
    std::wstring folder = directory;
    Tools::StringTools::TrimRight(folder, L'\\');
    Tools::StringTools::TrimRight(folder, L'/');
    const std::size_t maxLength = 259;
    std::uint16_t counter = milliseconds;
    // Every counter value is tried once: beyond that the search could only repeat.
    for (std::uint32_t tries = 0; tries <= 0xFFFF; ++tries, ++counter) {
        wchar_t digits[32];
        std::swprintf(digits, sizeof(digits) / sizeof(digits[0]), L"%X%X", seconds,
                      static_cast<unsigned>(counter));
        std::wstring candidate = folder + L"\\" + prefix + digits;
        // A name cut to fit would no longer change with the counter. A counter
        // with more digits may not fit where one after the wrap does.
        if (candidate.size() > maxLength)
            continue;
        if (!Tools::FileTools::PathExists(candidate))
            return candidate;
    }
    return std::wstring();
}

}  // namespace Detail

std::wstring MakeUniqueFileName(const std::wstring& directory, const std::wstring& prefix) {
    SYSTEMTIME now;
    ::GetSystemTime(&now);
    return Detail::MakeUniqueFileName(directory, prefix, now.wSecond, now.wMilliseconds);
}

}  // namespace SystemTools
}  // namespace Tools
