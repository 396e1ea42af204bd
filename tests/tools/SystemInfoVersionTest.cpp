// Version tests, edition names and the version text, on given numbers and on
// what the running system reports (6.1.7601, service pack 1, here).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/common/test_env.h"
#include "tools/WindowsVersion.h"

namespace ST = Tools::SystemTools;

namespace {

// One version with the answers expected for it: at least 6.0, exactly 6.1, and at least 6.1, in
// the order the loop below asks.
struct VersionCase {
    std::uint32_t major, minor;
    bool vistaOrLater, windows7, windows7OrLater;
};

}  // namespace

TEST(SystemInfoVersion, VersionTestsOnGivenNumbers) {
    const VersionCase cases[] = {
        {5, 1, false, false, false}, {6, 0, true, false, false}, {6, 1, true, true, true},
        {6, 2, true, false, true},   {10, 0, true, false, true}, {0xFFFFFFFFu, 0, true, false, true},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        // The last argument picks "at least" (true) or an exact match (false). The major number
        // has to decide before the minor: 10.0 counts as at least 6.1 although its minor 0 is
        // below 1. The row with 0xFFFFFFFF fails if the numbers are compared as signed, where it
        // would be -1.
        EXPECT_EQ(ST::Detail::VersionMatches(c.major, c.minor, 6, 0, true), c.vistaOrLater);
        EXPECT_EQ(ST::Detail::VersionMatches(c.major, c.minor, 6, 1, false), c.windows7);
        EXPECT_EQ(ST::Detail::VersionMatches(c.major, c.minor, 6, 1, true), c.windows7OrLater);
    }
}

TEST(SystemInfoVersion, EditionNames) {
    EXPECT_EQ(ST::Detail::EditionName(1), L"Ultimate Edition");
    EXPECT_EQ(ST::Detail::EditionName(4), L"Enterprise Edition");
    EXPECT_EQ(ST::Detail::EditionName(10), L"Enterprise Edition");
    EXPECT_EQ(ST::Detail::EditionName(12), L"Datacenter Edition (core installation)");
    EXPECT_EQ(ST::Detail::EditionName(25), L"Small Business Server Premium Edition");
    // A number without a name gives empty text; 5, 24 and 26 lie directly beside named ones.
    for (std::uint32_t unnamed : {0u, 5u, 16u, 19u, 24u, 26u, 0x30u})
        EXPECT_EQ(ST::Detail::EditionName(unnamed), L"") << unnamed;
}

TEST(SystemInfoVersion, VersionTextFromParts) {
    EXPECT_EQ(ST::Detail::FormatOSVersionString(6, 0, 60, true, 1, false), L"6.0.60 Ultimate Edition");
    // With the fourth argument true, the space before the edition stays even when 0x30 yields no
    // name; with false, as in the next case, the text ends at the build number.
    EXPECT_EQ(ST::Detail::FormatOSVersionString(6, 1, 76, true, 0x30, false), L"6.1.76 ");
    EXPECT_EQ(ST::Detail::FormatOSVersionString(5, 1, 26, false, 0, false), L"5.1.26");
    EXPECT_EQ(ST::Detail::FormatOSVersionString(6, 1, 7601, true, 3, true),
              L"6.1.7601 Home Premium Edition (Compatibility mode)");
    // Large numbers print whole, without digit grouping.
    EXPECT_EQ(ST::Detail::FormatOSVersionString(10, 0, 19045, false, 0, false), L"10.0.19045");
}

TEST(SystemInfoVersion, RunningSystemAgreesWithItself) {
    EXPECT_TRUE(ST::IsVistaOrLater());
    EXPECT_TRUE(ST::IsWindows7());
    EXPECT_TRUE(ST::IsWindows7OrLater());
    EXPECT_TRUE(ST::IsWindowsVersion(6, 1, false));
    EXPECT_FALSE(ST::IsWindowsVersion(6, 2, true));
    EXPECT_TRUE(ST::VerifyVistaOrLater());
    EXPECT_TRUE(ST::VerifyWindows7OrLater());
    EXPECT_FALSE(ST::VerifyVersionAtLeast(6, 2));
    EXPECT_FALSE(ST::IsCompatibilityMode());
    EXPECT_EQ(ST::GetServicePackVersion(), L"1.0");

    std::uint32_t type = 0;
    // A failed query must stop the test here, as the text expected below is built from this type.
    ASSERT_TRUE(ST::GetProductType(type));
    EXPECT_EQ(ST::GetOSVersionString(), L"6.1.7601 " + ST::Detail::EditionName(type))
        << TestEnv::Narrow(ST::GetOSVersionString());
}

TEST(SystemInfoVersion, Wow64MatchesThePlatform) {
    BOOL flag = FALSE;
    // The system's own answer is the yardstick, so the test holds for both 32-bit and 64-bit
    // builds.
    ASSERT_TRUE(::IsWow64Process(::GetCurrentProcess(), &flag));
    EXPECT_EQ(ST::IsWow64(), flag == TRUE);
}
