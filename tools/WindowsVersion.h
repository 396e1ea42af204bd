#pragma once
// Which Windows version and edition runs, and whether a compatibility layer
// disguises it. GetVersionExW reports what the compatibility layer says;
// VerifyVersionInfoW reports the true version, so the two are compared.
#include <cstdint>
#include <string>

namespace Tools {
namespace SystemTools {

// The running major.minor equals the given one, or with orLater is later.
bool IsWindowsVersion(std::uint32_t major, std::uint32_t minor, bool orLater);
bool IsVistaOrLater();
bool IsWindows7();
bool IsWindows7OrLater();

// The true version is at least major.minor (service pack 0 or later).
bool VerifyVersionAtLeast(std::uint32_t major, std::uint32_t minor);
bool VerifyVistaOrLater();
bool VerifyWindows7OrLater();

// The two version sources disagree on Vista-or-later or Windows-7-or-later.
bool IsCompatibilityMode();

// "major.minor.build", from Vista on a blank and the edition name, and
// " (Compatibility mode)" when the sources disagree. Empty when unreadable.
std::wstring GetOSVersionString();
// The product type of GetProductInfo; false when it is missing or fails.
bool GetProductType(std::uint32_t& productType);
// "major.minor" of the service pack; empty when unreadable.
std::wstring GetServicePackVersion();

bool IsWow64();

namespace Detail {

// The version test of IsWindowsVersion on given running numbers.
bool VersionMatches(std::uint32_t runningMajor, std::uint32_t runningMinor, std::uint32_t major,
                    std::uint32_t minor, bool orLater);
// The edition name of a product type; empty for a type without one.
std::wstring EditionName(std::uint32_t productType);
// The version text from its parts: hasProductType says that the edition was
// asked for and found (Vista or later and GetProductInfo succeeded).
std::wstring FormatOSVersionString(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                                   bool hasProductType, std::uint32_t productType,
                                   bool compatibilityMode);

}  // namespace Detail

}  // namespace SystemTools
}  // namespace Tools
