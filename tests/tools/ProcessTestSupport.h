#pragma once
// The child program of the process tests and what it reports.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/common/test_env.h"
#include "tools/SystemFolders.h"

namespace ProcessTest {

inline std::wstring ChildPath() {
    std::wstring directory;
    Tools::SystemTools::GetModuleDirectory(directory);
    return directory + L"tools_process_child.exe";
}

// What one child wrote: its command line, current folder and start options.
struct ChildReport {
    std::wstring commandLine;
    std::wstring directory;
    std::wstring startOptions;  // "<STARTF_USESHOWWINDOW set> <wShowWindow>"
};

inline bool ReadReport(const std::wstring& path, ChildReport& report) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::wstring text(8192, L'\0');
    DWORD read = 0;
    ::ReadFile(file, &text[0], static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
    ::CloseHandle(file);
    text.resize(read / sizeof(wchar_t));
    std::wstring::size_type a = text.find(L'\n');
    std::wstring::size_type b = a == std::wstring::npos ? a : text.find(L'\n', a + 1);
    std::wstring::size_type c = b == std::wstring::npos ? b : text.find(L'\n', b + 1);
    if (c == std::wstring::npos)
        return false;
    report.commandLine = text.substr(0, a);
    report.directory = text.substr(a + 1, b - a - 1);
    report.startOptions = text.substr(b + 1, c - b - 1);
    return true;
}

// Polls for a report of a child that runs on its own; false after 20 s.
inline bool WaitForReport(const std::wstring& path, ChildReport& report) {
    for (int i = 0; i < 400; ++i) {
        if (ReadReport(path, report))
            return true;
        ::Sleep(50);
    }
    return false;
}

inline bool FileExists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Each test's child reports into a fresh folder of its own.
class ChildReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = TestEnv::MakeTempDir(L"ProcessStart_" + TestEnv::Widen(test));
        report_ = dir_ + L"\\report.txt";
        ASSERT_TRUE(::SetEnvironmentVariableW(L"BRISOMEL_CHILD_OUT", report_.c_str()));
    }
    void TearDown() override { ::SetEnvironmentVariableW(L"BRISOMEL_CHILD_OUT", nullptr); }

    bool Reported() const { return FileExists(report_); }

    std::wstring dir_;
    std::wstring report_;
};

}  // namespace ProcessTest
