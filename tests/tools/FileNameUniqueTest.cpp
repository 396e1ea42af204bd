#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/common/test_env.h"
#include "tests/tools/FileOperationsTestDir.h"
#include "tools/UniqueFileName.h"

namespace ST = Tools::SystemTools;

namespace {

void MakeLongFile(const std::wstring& path) {
    HANDLE h = ::CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << TestEnv::Narrow(path);
    ::CloseHandle(h);
}

// A folder whose path is 255 characters long: 'p' with the seconds 0 and a
// one-digit counter gives 259 characters, a two-digit counter 260.
TEST(UniqueFileName, CandidatesThatDoNotFitArePassedOver) {
    const std::wstring base = MakeFileTestDir(L"FileNameUnique");
    ASSERT_LT(base.size(), 250u);
    const std::wstring dir = base + L"\\" + std::wstring(255 - base.size() - 1, L'u');
    ASSERT_EQ(dir.size(), 255u);
    ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + dir).c_str(), nullptr));

    EXPECT_EQ(ST::Detail::MakeUniqueFileName(dir, L"p", 0, 0xF), dir + L"\\p0F");
    ASSERT_NO_FATAL_FAILURE(MakeLongFile(dir + L"\\p0F"));
    // 0x10 to 0xFFFF give 260 characters and more; after the wrap 0 fits again.
    EXPECT_EQ(ST::Detail::MakeUniqueFileName(dir, L"p", 0, 0xF), dir + L"\\p00");
    ASSERT_NO_FATAL_FAILURE(MakeLongFile(dir + L"\\p00"));
    EXPECT_EQ(ST::Detail::MakeUniqueFileName(dir, L"p", 0, 0xF), dir + L"\\p01");

    // Every one of the 16 names that fit taken: nothing is left, within one round.
    for (int counter = 1; counter < 0xF; ++counter) {
        wchar_t digit[2] = {L"0123456789ABCDEF"[counter], L'\0'};
        ASSERT_NO_FATAL_FAILURE(MakeLongFile(dir + L"\\p0" + digit));
    }
    EXPECT_EQ(ST::Detail::MakeUniqueFileName(dir, L"p", 0, 0xF), L"");
}

}  // namespace
