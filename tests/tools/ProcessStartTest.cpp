// Starting the tests' own child program plainly, elevated and with a lowered token.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/common/test_env.h"
#include "tests/tools/ProcessTestSupport.h"
#include "tools/ProcessStart.h"

namespace ST = Tools::SystemTools;
using ProcessTest::ChildPath;
using ProcessTest::ChildReport;

namespace {

std::wstring FullPath(const std::wstring& path) {
    wchar_t full[2048] = {0};
    ::GetFullPathNameW(path.c_str(), 2048, full, nullptr);
    return full;
}

// Each test's child reports into a fresh folder of its own.
class ProcessStart : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = TestEnv::MakeTempDir(L"ProcessStart_" + TestEnv::Widen(test));
        report_ = dir_ + L"\\report.txt";
        ASSERT_TRUE(::SetEnvironmentVariableW(L"BRISOMEL_CHILD_OUT", report_.c_str()));
    }
    void TearDown() override { ::SetEnvironmentVariableW(L"BRISOMEL_CHILD_OUT", nullptr); }

    bool Reported() const { return ::GetFileAttributesW(report_.c_str()) != INVALID_FILE_ATTRIBUTES; }

    std::wstring dir_;
    std::wstring report_;
};

}  // namespace

TEST(ProcessStartDetail, ChildCommandLineQuotesThePathAndKeepsTheBlank) {
    EXPECT_EQ(ST::Detail::MakeChildCommandLine(L"C:\\a b\\x.exe", L"-v \"q\""), L"\"C:\\a b\\x.exe\" -v \"q\"");
    EXPECT_EQ(ST::Detail::MakeChildCommandLine(L"x.exe", L""), L"\"x.exe\" ");
}

TEST(ProcessStartDetail, IntegrityLevelRids) {
    EXPECT_EQ(ST::IntegrityLevelToRid(ST::IntegrityLevel::Low), 0x1000u);
    EXPECT_EQ(ST::IntegrityLevelToRid(ST::IntegrityLevel::Medium), 0x2000u);
    EXPECT_EQ(ST::IntegrityLevelToRid(ST::IntegrityLevel::High), 0x3000u);
    EXPECT_EQ(ST::IntegrityLevelToRid(static_cast<ST::IntegrityLevel>(7)), 0x1000u);
    EXPECT_EQ(ST::IntegrityLevelToRid(static_cast<ST::IntegrityLevel>(-1)), 0x1000u);
}

TEST_F(ProcessStart, WaitedHiddenStartInAGivenFolder) {
    ASSERT_TRUE(ST::RunProcess(ChildPath(), L"0 two  words", true, true, dir_));
    // Waiting means the child has finished, report included.
    ChildReport report;
    ASSERT_TRUE(ProcessTest::ReadReport(report_, report));
    EXPECT_EQ(report.commandLine, L"\"" + ChildPath() + L"\" 0 two  words");
    EXPECT_EQ(_wcsicmp(FullPath(report.directory).c_str(), FullPath(dir_).c_str()), 0)
        << TestEnv::Narrow(report.directory);
    EXPECT_EQ(report.startOptions, L"1 0");
}

TEST_F(ProcessStart, EmptyParametersLeaveTheBlankAndNoDirectoryInheritsOurs) {
    wchar_t ours[1024] = {0};
    ::GetCurrentDirectoryW(1024, ours);
    ASSERT_TRUE(ST::RunProcess(ChildPath(), L"", true, false, L""));
    ChildReport report;
    ASSERT_TRUE(ProcessTest::ReadReport(report_, report));
    EXPECT_EQ(report.commandLine, L"\"" + ChildPath() + L"\" ");
    EXPECT_EQ(_wcsicmp(FullPath(report.directory).c_str(), FullPath(ours).c_str()), 0);
    EXPECT_EQ(report.startOptions.substr(0, 2), L"0 ");
}

TEST_F(ProcessStart, UnstartableProgramsAnswerFalse) {
    EXPECT_FALSE(ST::RunProcess(dir_ + L"\\missing.exe", L"", true, true, L""));
    EXPECT_FALSE(ST::RunProcess(ChildPath(), L"", true, true, dir_ + L"\\no such folder"));
    EXPECT_FALSE(Reported());
}

TEST_F(ProcessStart, UnwaitedStartReturnsWhileTheChildRuns) {
    ASSERT_TRUE(ST::RunProcess(ChildPath(), L"300", false, true, L""));
    ChildReport report;
    EXPECT_TRUE(ProcessTest::WaitForReport(report_, report));
}

TEST_F(ProcessStart, ElevatedStartWithAndWithoutWait) {
    ST::RunElevated(ChildPath(), L"0 elevated", true);
    ChildReport report;
    ASSERT_TRUE(ProcessTest::ReadReport(report_, report));
    EXPECT_NE(report.commandLine.find(L"0 elevated"), std::wstring::npos);
    EXPECT_EQ(report.startOptions, L"1 0");

    ASSERT_TRUE(::DeleteFileW(report_.c_str()));
    ST::RunElevated(ChildPath(), L"200 again", false);
    ASSERT_TRUE(ProcessTest::WaitForReport(report_, report));
    EXPECT_NE(report.commandLine.find(L"200 again"), std::wstring::npos);
}

TEST_F(ProcessStart, ElevatedStartOfAMissingFileDoesNothing) {
    ST::RunElevated(dir_ + L"\\missing.exe", L"", true);
    ST::RunElevated(dir_ + L"\\missing.exe", L"", false);
    EXPECT_FALSE(Reported());
}

// Whatever the platform answers to the SAFER and token calls (here: a handle
// that later calls refuse), the lowered start reports true exactly when the
// child ran, and a quoted path is quoted once.
TEST_F(ProcessStart, LoweredStartReportsWhetherTheChildRan) {
    for (const std::wstring& path : {ChildPath(), L"\"" + ChildPath() + L"\""}) {
        ::DeleteFileW(report_.c_str());
        bool started = ST::RunWithIntegrityLevel(path, ST::IntegrityLevel::Low, L"0 low", true, true, L"");
        ChildReport report;
        ASSERT_EQ(ProcessTest::ReadReport(report_, report), started) << TestEnv::Narrow(path);
        if (started) {
            EXPECT_EQ(report.commandLine, L"\"" + ChildPath() + L"\" 0 low");
        }
    }
    ::DeleteFileW(report_.c_str());
    bool started = ST::ExecuteCommand(ChildPath(), L"0 medium", true, true);
    ChildReport report;
    EXPECT_EQ(ProcessTest::ReadReport(report_, report), started);
}
