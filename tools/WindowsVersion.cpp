/*
 * Answers version questions from two sources and builds a readable version text. ReadVersion feeds
 * the Is... tests and the texts with what GetVersionExW reports, while the Verify... tests let
 * VerifyVersionInfoW do the comparing. IsCompatibilityMode sets the answers of both against each
 * other. GetOSVersionString joins numbers, edition and that verdict. The functions keep no state
 * between calls, so they can be called in any order.
 */
#include "tools/WindowsVersion.h"

#include <windows.h>

#include <boost/format.hpp>

namespace Tools {
namespace SystemTools {

namespace {

bool ReadVersion(OSVERSIONINFOEXW& info) {
    ZeroMemory(&info, sizeof(info));
    // The size must be set before the call: it tells GetVersionExW that the longer structure is
    // passed, which holds the service pack fields.
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
#pragma GCC diagnostic pop
}

}  // namespace

namespace Detail {

bool VersionMatches(std::uint32_t runningMajor, std::uint32_t runningMinor, std::uint32_t major,
                    std::uint32_t minor, bool orLater) {
    if (runningMajor == major && runningMinor == minor)
        return true;
    if (!orLater)
        return false;
    // The minor number counts only when the majors are equal: running 10.0 is later than 6.1
    // because 10 > 6, although 0 < 1.
    return runningMajor > major || (runningMajor == major && runningMinor > minor);
}

std::wstring EditionName(std::uint32_t productType) {
    switch (productType) {
    case 1: return L"Ultimate Edition";
    case 2: return L"Home Basic Edition";
    case 3: return L"Home Premium Edition";
    case 4: return L"Enterprise Edition";
    case 6: return L"Business Edition";
    case 7: return L"Standard Edition";
    case 8: return L"Datacenter Edition";
    case 9: return L"Small Business Server";
    case 10: return L"Enterprise Edition";
    case 11: return L"Starter Edition";
    case 12: return L"Datacenter Edition (core installation)";
    case 13: return L"Standard Edition (core installation)";
    case 14: return L"Enterprise Edition (core installation)";
    case 15: return L"Enterprise Edition for Itanium-based Systems";
    case 17: return L"Web Server Edition";
    case 18: return L"Cluster Server Edition";
    case 25: return L"Small Business Server Premium Edition";
    default: return std::wstring();
    }
}

std::wstring FormatOSVersionString(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                                   bool hasProductType, std::uint32_t productType,
                                   bool compatibilityMode) {
    // For 6, 1, 7601 with product type 1 and no compatibility mode the result is "6.1.7601
    // Ultimate Edition".
    std::wstring text = (boost::wformat(L"%1%.%2%.%3%") % major % minor % build).str();
    if (hasProductType)
        text += L" " + EditionName(productType);
    if (compatibilityMode)
        text += L" (Compatibility mode)";
    return text;
}

}  // namespace Detail

bool IsWindowsVersion(std::uint32_t major, std::uint32_t minor, bool orLater) {
    OSVERSIONINFOEXW info;
    // An unreadable version answers false, also to the "or later" questions.
    if (!ReadVersion(info))
        return false;
    return Detail::VersionMatches(info.dwMajorVersion, info.dwMinorVersion, major, minor, orLater);
}

bool IsVistaOrLater() { return IsWindowsVersion(6, 0, true); }
bool IsWindows7() { return IsWindowsVersion(6, 1, false); }
bool IsWindows7OrLater() { return IsWindowsVersion(6, 1, true); }

bool VerifyVersionAtLeast(std::uint32_t major, std::uint32_t minor) {
    OSVERSIONINFOEXW info;
    ZeroMemory(&info, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    // These are the wanted numbers, not the running ones; VerifyVersionInfoW compares the system
    // against them.
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    info.wServicePackMajor = 0;
    DWORDLONG mask = 0;
    // Each call adds one condition to the mask, so the result must be passed on to the next. The
    // fields tested here must match the flags given to VerifyVersionInfoW.
    mask = ::VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = ::VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    mask = ::VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return ::VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                                mask) == 1;
}

bool VerifyVistaOrLater() { return VerifyVersionAtLeast(6, 0); }
bool VerifyWindows7OrLater() { return VerifyVersionAtLeast(6, 1); }

bool IsCompatibilityMode() {
    // The mode is seen when the sources fall on different sides of 6.0 or 6.1. If GetVersionExW
    // reports 5.1 on a system that verifies as 6.1, the first pair is already false against true.
    return IsVistaOrLater() != VerifyVistaOrLater() ||
           IsWindows7OrLater() != VerifyWindows7OrLater();
}

bool GetProductType(std::uint32_t& productType) {
    typedef BOOL(WINAPI * GetProductInfoFn)(DWORD, DWORD, DWORD, DWORD, PDWORD);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (!kernel)
        return false;
    // The function is looked up at run time because Windows before Vista lacks it, and a direct
    // import would keep the program from loading there.
    GetProductInfoFn getProductInfo =
        reinterpret_cast<GetProductInfoFn>(
            reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "GetProductInfo")));
    if (!getProductInfo)
        return false;
    DWORD type = productType;
    BOOL ok = getProductInfo(6, 0, 0, 0, &type);
    // The value is copied back even when the call failed, so callers must go by the return value.
    productType = type;
    return ok == 1;
}

std::wstring GetOSVersionString() {
    OSVERSIONINFOEXW info;
    std::wstring text;
    if (ReadVersion(info)) {
        std::uint32_t productType = 0;
        // The order matters: before Vista the product type is not asked for, and the text then has
        // no edition.
        bool hasProductType = IsVistaOrLater() && GetProductType(productType);
        text = Detail::FormatOSVersionString(info.dwMajorVersion, info.dwMinorVersion,
                                             info.dwBuildNumber, hasProductType, productType,
                                             false);
    }
    if (IsCompatibilityMode())
        text += L" (Compatibility mode)";
    return text;
}

std::wstring GetServicePackVersion() {
    OSVERSIONINFOEXW info;
    if (!ReadVersion(info))
        return std::wstring();
    // Service pack 1 gives "1.0"; a system without one gives "0.0", not an empty text.
    return (boost::wformat(L"%1%.%2%") % info.wServicePackMajor % info.wServicePackMinor).str();
}

bool IsWow64() {
    typedef BOOL(WINAPI * IsWow64ProcessFn)(HANDLE, PBOOL);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32");
    if (!kernel)
        return false;
    IsWow64ProcessFn isWow64Process =
        reinterpret_cast<IsWow64ProcessFn>(
            reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "IsWow64Process")));
    // The flag starts as 0, so a missing function answers false. True means a 32-bit process
    // running on 64-bit Windows.
    BOOL flag = 0;
    if (isWow64Process)
        isWow64Process(::GetCurrentProcess(), &flag);
    return flag == 1;
}

}  // namespace SystemTools
}  // namespace Tools
