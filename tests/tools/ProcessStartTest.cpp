// Starting the tests' own child program plainly, elevated and with a lowered token.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/common/ImportPatch.h"
#include "tests/common/test_env.h"
#include "tests/tools/ProcessTestSupport.h"
#include "tools/ProcessStart.h"
#include "tools/WindowsVersion.h"

namespace ST = Tools::SystemTools;
using ProcessTest::ChildPath;
using ProcessTest::ChildReport;

namespace {

std::wstring FullPath(const std::wstring& path) {
    wchar_t full[2048] = {0};
    ::GetFullPathNameW(path.c_str(), 2048, full, nullptr);
    return full;
}

typedef ProcessTest::ChildReportTest ProcessStart;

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

// Before Vista the lowered start is a plain start of the path without its
// quotation marks, whatever the level.
TEST_F(ProcessStart, LoweredStartBeforeVistaIsAPlainStartOfTheUnquotedPath) {
    for (const std::wstring& path : {ChildPath(), L"\"" + ChildPath() + L"\""}) {
        SCOPED_TRACE(TestEnv::Narrow(path));
        ::DeleteFileW(report_.c_str());
        ASSERT_TRUE(ST::Detail::RunWithIntegrityLevelOn(false, path, static_cast<ST::IntegrityLevel>(7),
                                                        L"0 low", true, true, dir_));
        ChildReport report;
        ASSERT_TRUE(ProcessTest::ReadReport(report_, report));
        EXPECT_EQ(report.commandLine, L"\"" + ChildPath() + L"\" 0 low");
        EXPECT_EQ(_wcsicmp(FullPath(report.directory).c_str(), FullPath(dir_).c_str()), 0);
        EXPECT_EQ(report.startOptions, L"1 0");
    }
    EXPECT_FALSE(ST::Detail::RunWithIntegrityLevelOn(false, dir_ + L"\\missing.exe",
                                                     ST::IntegrityLevel::Low, L"", true, true, L""));
}

namespace {

// Stands in for a compatibility layer: while it lives, this program's calls of
// GetVersionExW report Windows XP SP3, as a layer's shim does by replacing the
// function in the import table; VerifyVersionInfoW is left as it is.
class XpVersionShim {
public:
    XpVersionShim() : patch_(::GetModuleHandleW(nullptr), "kernel32.dll", "GetVersionExW", &ReportXp) {}
    bool Active() const { return patch_.Active(); }

private:
    static BOOL WINAPI ReportXp(LPOSVERSIONINFOW info) {
        const DWORD size = info->dwOSVersionInfoSize;
        if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) {
            ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        ZeroMemory(info, size);
        info->dwOSVersionInfoSize = size;
        info->dwMajorVersion = 5;
        info->dwMinorVersion = 1;
        info->dwBuildNumber = 2600;
        info->dwPlatformId = VER_PLATFORM_WIN32_NT;
        wcscpy(info->szCSDVersion, L"Service Pack 3");
        if (size == sizeof(OSVERSIONINFOEXW)) {
            OSVERSIONINFOEXW* ex = reinterpret_cast<OSVERSIONINFOEXW*>(info);
            ex->wServicePackMajor = 3;
            ex->wProductType = VER_NT_WORKSTATION;
        }
        return TRUE;
    }

    ImportPatch patch_;
};

struct StartOutcome {
    bool answer;
    bool ran;
    std::wstring commandLine;
    bool operator==(const StartOutcome& o) const {
        return answer == o.answer && ran == o.ran && commandLine == o.commandLine;
    }
};

void PrintTo(const StartOutcome& o, std::ostream* os) {
    *os << "answer " << o.answer << ", ran " << o.ran << ", " << TestEnv::Narrow(o.commandLine);
}

}  // namespace

// A layer that disguises the version must not change what the lowered start
// and the command execution do: with it, as without it, the answer is whether
// the lowered child ran (here the platform's token cannot start one). Choosing
// by the disguised version would start the child plainly, with this process's
// own token.
TEST_F(ProcessStart, CompatibilityLayerDoesNotChangeTheLoweredStarts) {
    const std::function<bool()> starts[] = {
        [] { return ST::RunWithIntegrityLevel(ChildPath(), ST::IntegrityLevel::Low, L"0 low", true, true, L""); },
        [] { return ST::RunWithIntegrityLevel(L"\"" + ChildPath() + L"\"", ST::IntegrityLevel::High, L"0 high",
                                              true, true, L""); },
        [] { return ST::ExecuteCommand(ChildPath(), L"0 medium", true, true); },
    };
    auto run = [this](const std::function<bool()>& start) {
        ::DeleteFileW(report_.c_str());
        StartOutcome outcome;
        outcome.answer = start();
        ChildReport report;
        outcome.ran = ProcessTest::ReadReport(report_, report);
        outcome.commandLine = report.commandLine;
        return outcome;
    };
    for (std::size_t i = 0; i < sizeof(starts) / sizeof(starts[0]); ++i) {
        SCOPED_TRACE(i);
        const StartOutcome plain = run(starts[i]);
        EXPECT_EQ(plain.answer, plain.ran);
        XpVersionShim shim;
        ASSERT_TRUE(shim.Active());
        ASSERT_FALSE(ST::IsVistaOrLater());
        ASSERT_TRUE(ST::VerifyVistaOrLater());
        EXPECT_TRUE(ST::IsCompatibilityMode());
        EXPECT_EQ(run(starts[i]), plain);
    }
    XpVersionShim shim;
    EXPECT_EQ(ST::GetOSVersionString(), L"5.1.2600 (Compatibility mode)");
}

// Before Vista too the command runs as itself: what its parameters hold is
// handed to it, not to a command interpreter, and a program that cannot be
// started answers false.
TEST_F(ProcessStart, ExecuteCommandBeforeVistaStartsTheProgramItself) {
    // Unquoted, so that an interpreter would run the second command as it stands.
    const std::wstring marker = dir_ + L"\\marker.txt";
    ASSERT_EQ(marker.find(L' '), std::wstring::npos);
    const std::wstring parameters = L"0 a & echo x> " + marker;
    ASSERT_TRUE(ST::Detail::ExecuteCommandOn(false, ChildPath(), parameters, true, true));
    ChildReport report;
    ASSERT_TRUE(ProcessTest::ReadReport(report_, report));
    EXPECT_EQ(report.commandLine, L"\"" + ChildPath() + L"\" " + parameters);
    EXPECT_EQ(report.startOptions, L"1 0");
    EXPECT_FALSE(ProcessTest::FileExists(marker));

    // A quoted path with a blank in it.
    const std::wstring folder = dir_ + L"\\with blank";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    const std::wstring copy = folder + L"\\child copy.exe";
    ASSERT_TRUE(::CopyFileW(ChildPath().c_str(), copy.c_str(), FALSE));
    ASSERT_TRUE(::DeleteFileW(report_.c_str()));
    ASSERT_TRUE(ST::Detail::ExecuteCommandOn(false, L"\"" + copy + L"\"", L"0 quoted", true, false));
    ASSERT_TRUE(ProcessTest::ReadReport(report_, report));
    EXPECT_EQ(report.commandLine, L"\"" + copy + L"\" 0 quoted");
    EXPECT_EQ(report.startOptions.substr(0, 2), L"0 ");

    ASSERT_TRUE(::DeleteFileW(report_.c_str()));
    EXPECT_FALSE(ST::Detail::ExecuteCommandOn(false, L"\"" + folder + L"\\missing.exe\"", L"0", true, true));
    EXPECT_FALSE(Reported());
    ::DeleteFileW(copy.c_str());
    ::RemoveDirectoryW(folder.c_str());
}
