// System folders, the executable's path, and small system facts.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/common/test_env.h"
#include "tools/Existence.h"
#include "tools/SystemFolders.h"
#include "tools/SystemInfo.h"
#include "tools/UniqueFileName.h"

namespace ST = Tools::SystemTools;
namespace FT = Tools::FileTools;

namespace {

bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail) {
    // The length is compared first; for a text shorter than the tail the pointer would otherwise
    // start before the text.
    return text.size() >= tail.size() && _wcsicmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

void CreateEmptyFile(const std::wstring& path) {
    // CREATE_NEW fails on an existing file, so a leftover shows up here and does not pass for a
    // file made by the test.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << TestEnv::Narrow(path);
    ::CloseHandle(file);
}

}  // namespace

TEST(SystemInfoFolders, SystemFoldersExist) {
    EXPECT_EQ(_wcsicmp(ST::GetSystem32Directory().c_str(), L"C:\\windows\\system32"), 0)
        << TestEnv::Narrow(ST::GetSystem32Directory());

    const std::wstring temp = ST::GetTempDirectory();
    ASSERT_FALSE(temp.empty());
    // The folder comes with its backslash, so a file name can be appended directly.
    EXPECT_EQ(temp.back(), L'\\');
    EXPECT_TRUE(FT::DirectoryExists(temp));

    const std::wstring desktop = ST::GetDesktopDirectory();
    EXPECT_FALSE(desktop.empty());
    EXPECT_EQ(desktop, ST::GetSpecialFolder(CSIDL_DESKTOPDIRECTORY));
    EXPECT_EQ(ST::GetSpecialFolder(0x7E), L"");  // no folder has this number
}

TEST(SystemInfoFolders, ModulePathAndDirectoryReplaceTheirOutput) {
    // The old content shows that the output is replaced, not appended to.
    std::wstring path = L"old text";
    ASSERT_EQ(ST::GetModulePath(path), 0u);
    // Bound to the name of the test program: renaming it means changing this text.
    EXPECT_TRUE(EndsWithNoCase(path, L"\\tools_system_info_test.exe")) << TestEnv::Narrow(path);
    EXPECT_TRUE(FT::PathExists(path));

    std::wstring directory = L"old text";
    ST::GetModuleDirectory(directory);
    EXPECT_EQ(directory, path.substr(0, path.rfind(L'\\') + 1));
    EXPECT_EQ(directory.back(), L'\\');
}

TEST(SystemInfoFolders, SmallFacts) {
    EXPECT_GE(ST::GetProcessorCount(), 1u);

    wchar_t name[260] = {0};
    DWORD size = 260;
    ASSERT_TRUE(::GetUserNameW(name, &size));
    EXPECT_EQ(ST::GetCurrentUserName(), name);

    const std::wstring message = ST::GetSystemErrorMessage(ERROR_FILE_NOT_FOUND);
    // Asserted first because size() - 2 would wrap around for a shorter text. The line break at
    // the end belongs to the system's message and is not trimmed.
    ASSERT_GE(message.size(), 2u);
    EXPECT_EQ(message.substr(message.size() - 2), L"\r\n");
    EXPECT_EQ(ST::GetSystemErrorMessage(0x2000FFFFu), L"");
}

// Messages with inserts come back whole, the inserts as they stand.
TEST(SystemInfoFolders, ErrorMessagesKeepTheirInserts) {
    for (std::uint32_t code : {ERROR_BAD_EXE_FORMAT, ERROR_MR_MID_NOT_FOUND}) {
        SCOPED_TRACE(code);
        const std::wstring message = ST::GetSystemErrorMessage(code);
        // Formatting such a message without arguments fails unless inserts are ignored, so a "%1"
        // still in the text shows that they were left alone.
        EXPECT_NE(message.find(L"%1"), std::wstring::npos) << TestEnv::Narrow(message);
        ASSERT_GE(message.size(), 2u);
        EXPECT_EQ(message.substr(message.size() - 2), L"\r\n");
    }
}

// The platform here answers IsGUIThread with TRUE for every thread, so only the
// thread that owns a window can be checked.
TEST(SystemInfoFolders, ThreadWithAWindowIsAGuiThread) {
    bool gui = false;
    std::thread([&] {
        // A message-only window is enough and is never shown. The question is asked while it
        // exists, and the same thread destroys it, as DestroyWindow requires.
        HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr,
                                        nullptr);
        gui = ST::IsCurrentThreadGui();
        if (window)
            ::DestroyWindow(window);
    }).join();
    EXPECT_TRUE(gui);
}

TEST(SystemInfoUniqueName, NameFromTheClockAndTheNextWhenTaken) {
    const std::wstring dir = TestEnv::MakeTempDir(L"SystemInfoUniqueName");
    // Both numbers are written in upper-case hex without padding: 56 is 38 and 789 is 315, so the
    // name ends in 38315. Once that is taken, the second number goes up by one to 316.
    EXPECT_EQ(ST::Detail::MakeUniqueFileName(dir + L"\\", L"tmp", 56, 789), dir + L"\\tmp38315");
    CreateEmptyFile(dir + L"\\tmp38315");
    EXPECT_EQ(ST::Detail::MakeUniqueFileName(dir + L"\\", L"tmp", 56, 789), dir + L"\\tmp38316");
    // A taken folder counts as taken too; the counter wraps at 16 bits.
    ::CreateDirectoryW((dir + L"\\t0FFFF").c_str(), nullptr);  // may be left from an earlier run
    ASSERT_TRUE(FT::DirectoryExists(dir + L"\\t0FFFF"));
    // FFFF is taken, and the next counter is 0, not 10000, hence "t00". The folder is passed
    // without a backslash here, and one is added.
    EXPECT_EQ(ST::Detail::MakeUniqueFileName(dir, L"t", 0, 0xFFFF), dir + L"\\t00");
    // Trailing backslashes go before trailing slashes: a backslash before a slash stays.
    EXPECT_EQ(ST::Detail::MakeUniqueFileName(dir + L"\\/", L"tmp", 0, 0), dir + L"\\\\tmp00");
    // Both backslashes go first and then the slash, which leaves the bare folder. In the call
    // above the text ends in a slash, so the backslash step finds nothing to remove.
    EXPECT_EQ(ST::Detail::MakeUniqueFileName(dir + L"/\\\\", L"tmp", 0, 0), dir + L"\\tmp00");
}

TEST(SystemInfoUniqueName, ClockNameIsFreeAndInTheFolder) {
    const std::wstring dir = TestEnv::MakeTempDir(L"SystemInfoUniqueNameClock");
    const std::wstring name = ST::MakeUniqueFileName(dir, L"pre");
    // The 4 covers the backslash and the three letters of "pre"; what follows has to be hex digits
    // only.
    ASSERT_EQ(name.substr(0, dir.size() + 4), dir + L"\\pre");
    const std::wstring digits = name.substr(dir.size() + 4);
    EXPECT_FALSE(digits.empty());
    EXPECT_EQ(digits.find_first_not_of(L"0123456789ABCDEF"), std::wstring::npos);
    // The name is found but no file is created, so a caller has to create it before someone else
    // takes it.
    EXPECT_FALSE(FT::PathExists(name));
}

TEST(SystemInfoUniqueName, ANameThatWouldNotFitGivesNone) {
    // The folder alone has 253 characters. The first call would add a backslash, 6 letters, 3B and
    // 3E7, 265 in all, which is over the 259 that MAX_PATH leaves beside the NUL. The result is
    // then empty, not cut short.
    const std::wstring dir = L"C:\\" + std::wstring(250, L'd');
    EXPECT_EQ(ST::Detail::MakeUniqueFileName(dir, L"prefix", 59, 999), L"");
    // 3 + 250 + 1 + 1 + 2 + 2 = 259 characters still fit.
    EXPECT_EQ(ST::Detail::MakeUniqueFileName(dir, L"p", 0x10, 0x10).size(), 259u);
}
