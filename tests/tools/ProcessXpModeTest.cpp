// Runs with the platform's per-program setting that shows this program Windows
// XP (see system.cmake). Under the Wine of these tests the setting reaches
// VerifyVersionInfoW too, so the program sees a whole system before Vista and
// the public starts take their branch for such a system.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/common/test_env.h"
#include "tests/tools/ProcessTestSupport.h"
#include "tools/ProcessStart.h"
#include "tools/WindowsVersion.h"

namespace ST = Tools::SystemTools;
using ProcessTest::ChildPath;
using ProcessTest::ChildReport;

namespace {

class XpMode : public ProcessTest::ChildReportTest {
protected:
    void SetUp() override {
        ProcessTest::ChildReportTest::SetUp();
        ASSERT_FALSE(ST::IsVistaOrLater()) << "the per-program setting is not in effect";
        ASSERT_FALSE(ST::VerifyVistaOrLater()) << "the setting no longer reaches VerifyVersionInfoW";
    }
};

}  // namespace

TEST_F(XpMode, VersionTextHasNoEditionAndNoCompatibilityNote) {
    EXPECT_FALSE(ST::IsCompatibilityMode());
    EXPECT_EQ(ST::GetOSVersionString(), L"5.1.2600");
    EXPECT_EQ(ST::GetServicePackVersion(), L"3.0");
}

// Before Vista the command runs as itself: '&' in its parameters starts
// nothing more, and a quoted program path starts that program.
TEST_F(XpMode, StartsAreDirectStartsOfTheProgram) {
    const std::wstring marker = dir_ + L"\\marker.txt";
    ASSERT_EQ(marker.find(L' '), std::wstring::npos);
    const std::wstring parameters = L"0 xp & echo x> " + marker;
    ASSERT_TRUE(ST::ExecuteCommand(L"\"" + ChildPath() + L"\"", parameters, true, true));
    ChildReport report;
    ASSERT_TRUE(ProcessTest::ReadReport(report_, report));
    EXPECT_EQ(report.commandLine, L"\"" + ChildPath() + L"\" " + parameters);
    EXPECT_FALSE(ProcessTest::FileExists(marker));

    ASSERT_TRUE(::DeleteFileW(report_.c_str()));
    ASSERT_TRUE(ST::RunWithIntegrityLevel(L"\"" + ChildPath() + L"\"", ST::IntegrityLevel::Low, L"0 low", true,
                                          true, dir_));
    ASSERT_TRUE(ProcessTest::ReadReport(report_, report));
    EXPECT_EQ(report.commandLine, L"\"" + ChildPath() + L"\" 0 low");

    ASSERT_TRUE(::DeleteFileW(report_.c_str()));
    EXPECT_FALSE(ST::ExecuteCommand(dir_ + L"\\missing.exe", L"", true, true));
    EXPECT_FALSE(Reported());
}
