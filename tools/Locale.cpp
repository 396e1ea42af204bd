/*
 * Reads language settings from the registry and from the system default locale, afresh on each
 * call, and joins locale items into names. Failures surface as empty text rather than as errors,
 * so the separators of a joined name remain even when its parts are empty.
 */
#include "tools/Locale.h"

#include <windows.h>

namespace Tools {
namespace SystemTools {

namespace {

// One item of the system default locale; empty when the system has none.
std::wstring GetSystemLocaleInfo(LCTYPE type) {
    wchar_t buffer[85] = {};
    ::GetLocaleInfoW(::GetSystemDefaultLCID(), type, buffer, 85);
    buffer[84] = L'\0';
    return buffer;
}

}  // namespace

std::wstring GetIEAcceptLanguage() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Internet Explorer\\International", 0,
                        KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::wstring();
    wchar_t buffer[260] = {};
    // The size is in bytes, 520 here; a larger value makes the query fail with ERROR_MORE_DATA,
    // which gives an empty result.
    DWORD size = sizeof(buffer);
    const LONG status = ::RegQueryValueExW(key, L"AcceptLanguage", nullptr, nullptr,
                                           reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::wstring();
    // The data need not end in a NUL.
    std::wstring::size_type length = 0;
    // The bound is tested first, so the scan stays inside the buffer.
    while (length < 260 && buffer[length] != L'\0')
        ++length;
    return std::wstring(buffer, length);
}

std::wstring GetSystemLanguageTag() {
    return GetSystemLocaleInfo(LOCALE_SISO639LANGNAME) + L"-" + GetSystemLocaleInfo(LOCALE_SISO3166CTRYNAME);
}

std::wstring GetSystemLocaleName() {
    return GetSystemLocaleInfo(LOCALE_SENGLANGUAGE) + L"_" + GetSystemLocaleInfo(LOCALE_SENGCOUNTRY) + L"." +
           GetSystemLocaleInfo(LOCALE_IDEFAULTANSICODEPAGE);
}

}  // namespace SystemTools
}  // namespace Tools
