// The shell delete refuses roots. Shown on a scratch drive: a folder of the test
// that Wine's mount manager presents as a drive of its own, so that a root that
// got through would cost only the test's own files.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/common/test_env.h"
#include "tests/tools/FileOperationsTestDir.h"
#include "tests/tools/WineDrives.h"
#include "tools/DirectoryDeletion.h"

namespace FT = Tools::FileTools;

namespace {

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A fresh folder of the test (folder_), seen as the root of a fixed drive
// (letter_). Skipped where no such drive can be made.
class ShellDeleteOnAScratchDrive : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = MakeFileTestDir(TestEnv::Widen(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        const std::string unixFolder = TestEnv::UnixPathOf(folder_);
        if (unixFolder.empty())
            GTEST_SKIP() << "the test folder is not on Wine's Unix root drive";
        letter_ = TestEnv::DefineFreeUnixDrive(DRIVE_FIXED, unixFolder);
        if (!letter_)
            GTEST_SKIP() << "no scratch drive can be defined here";
        drive_ = std::wstring(1, letter_) + L":";
        // The drive must show the test's folder and nothing else.
        ASSERT_NO_FATAL_FAILURE(MakeFile(folder_ + L"\\marker"));
        ASSERT_TRUE(Exists(drive_ + L"\\marker"));
    }
    void TearDown() override {
        if (letter_)
            TestEnv::DefineUnixDrive(letter_, DRIVE_NO_ROOT_DIR, std::string());
    }

    std::wstring folder_;
    std::wstring drive_;
    wchar_t letter_ = 0;
};

TEST_F(ShellDeleteOnAScratchDrive, RootsAreRefusedAndNothingIsDeleted) {
    ASSERT_TRUE(::CreateDirectoryW((folder_ + L"\\sub").c_str(), nullptr));
    MakeFile(folder_ + L"\\sub\\inner");
    const std::wstring& d = drive_;
    std::wstring lower = d;
    lower[0] = static_cast<wchar_t>(lower[0] | 0x20);
    const std::wstring roots[] = {d + L"\\",          d,                  d + L"/",           d + L"\\\\",
                                  d + L"/\\",         lower + L"\\",      L"\\\\?\\" + d + L"\\", L"\\\\?\\" + d,
                                  L"\\\\.\\" + d,     d + L"\\.",         d + L"\\sub\\..",   d + L"\\ .",
                                  d + L"\\sub\\..\\"};
    for (const std::wstring& root : roots) {
        EXPECT_EQ(FT::ShellDelete(root), ERROR_ACCESS_DENIED) << TestEnv::Narrow(root);
        ASSERT_TRUE(Exists(folder_ + L"\\marker")) << TestEnv::Narrow(root);
        ASSERT_TRUE(Exists(folder_ + L"\\sub\\inner")) << TestEnv::Narrow(root);
    }

    // The root of the current drive, and the drive's current folder, on the scratch drive.
    wchar_t old[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, old), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryW((d + L"\\sub").c_str()));
    const int backslash = FT::ShellDelete(L"\\");
    const int slash = FT::ShellDelete(L"/");
    const int parent = FT::ShellDelete(L"..");
    const int current = FT::ShellDelete(d);
    ::SetCurrentDirectoryW(old);
    EXPECT_EQ(backslash, ERROR_ACCESS_DENIED);
    EXPECT_EQ(slash, ERROR_ACCESS_DENIED);
    EXPECT_EQ(parent, ERROR_ACCESS_DENIED);
    EXPECT_EQ(current, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(Exists(folder_ + L"\\marker"));
    EXPECT_TRUE(Exists(folder_ + L"\\sub\\inner"));

    // Below the root the shell deletes as before.
    EXPECT_EQ(FT::ShellDelete(d + L"\\sub\\"), 0);
    EXPECT_FALSE(Exists(folder_ + L"\\sub"));
    EXPECT_TRUE(Exists(folder_ + L"\\marker"));
}

// The shell reads '*' and '?' as patterns anywhere in the path, and the text
// after a NUL as a further entry: such texts are refused, as are the forms of
// the drive's current folder that resolve like the bare drive letter. Every file
// of the drive is still there after each.
TEST_F(ShellDeleteOnAScratchDrive, PatternsNulsAndCurrentFolderFormsAreRefused) {
    ASSERT_TRUE(::CreateDirectoryW((folder_ + L"\\sub").c_str(), nullptr));
    MakeFile(folder_ + L"\\sub\\inner");
    const std::wstring& d = drive_;
    auto allThere = [this] {
        return Exists(folder_ + L"\\marker") && Exists(folder_ + L"\\sub\\inner");
    };
    std::wstring secondEntry = d + L"\\sub\\inner";
    secondEntry.push_back(L'\0');
    secondEntry += d + L"\\";
    const std::wstring anywhere[] = {d + L"\\*",          d + L"\\sub\\..\\*", d + L"\\*.*",
                                     d + L"\\su?",        d + L"\\sub\\inn*r",   d + L"\\s*\\inner",
                                     L"\\\\?\\" + d + L"\\*", secondEntry};
    for (const std::wstring& path : anywhere) {
        EXPECT_EQ(FT::ShellDelete(path), ERROR_ACCESS_DENIED) << TestEnv::Narrow(path);
        ASSERT_TRUE(allThere()) << TestEnv::Narrow(path);
    }

    // With the current folder on the drive, 'Q:' names that folder; so do these.
    const std::wstring currentFolder[] = {L"\\*", L"*", d + L".", d + L" ", d + L"...", d + L"sub\\..", d + L"*"};
    wchar_t old[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, old), 0u);
    for (const std::wstring& path : currentFolder) {
        ASSERT_TRUE(::SetCurrentDirectoryW((d + L"\\sub").c_str()));
        const int answer = FT::ShellDelete(path);
        ::SetCurrentDirectoryW(old);
        EXPECT_EQ(answer, ERROR_ACCESS_DENIED) << TestEnv::Narrow(path);
        ASSERT_TRUE(allThere()) << TestEnv::Narrow(path);
    }

    // A NUL that only ends the text changes nothing: the entry goes.
    std::wstring ended = d + L"\\sub\\inner";
    ended.push_back(L'\0');
    EXPECT_EQ(FT::ShellDelete(ended), 0);
    EXPECT_FALSE(Exists(folder_ + L"\\sub\\inner"));
    EXPECT_TRUE(Exists(folder_ + L"\\sub"));
    EXPECT_TRUE(Exists(folder_ + L"\\marker"));
    // The '?' of the long-path prefix is no pattern.
    EXPECT_EQ(FT::ShellDelete(L"\\\\?\\" + d + L"\\sub"), 0);
    EXPECT_FALSE(Exists(folder_ + L"\\sub"));
    EXPECT_TRUE(Exists(folder_ + L"\\marker"));
}

// Server, share and volume roots are refused before the shell is asked; none
// of these exists.
TEST(ShellDeleteRoots, ServerShareAndVolumeRootsAreRefused) {
    const wchar_t* const roots[] = {L"\\\\nosuchserver.invalid",
                                    L"\\\\nosuchserver.invalid\\share\\",
                                    L"\\\\?\\UNC\\nosuchserver.invalid\\share",
                                    L"\\\\.\\UNC\\nosuchserver.invalid\\share",
                                    L"\\\\.\\unc\\nosuchserver.invalid\\share\\",
                                    L"//nosuchserver.invalid/share",
                                    L"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\"};
    for (const wchar_t* root : roots)
        EXPECT_EQ(FT::ShellDelete(root), ERROR_ACCESS_DENIED) << TestEnv::Narrow(root);
}

}  // namespace
