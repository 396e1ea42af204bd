/*
 * Checks PathExists and DirectoryExists on real files and folders that the tests make themselves.
 * A fixture prepares a folder with one file, and the tests vary how the two are spelled: with
 * forward slashes, dot components, trailing dots and spaces, the long-path prefix, or more than
 * MAX_PATH characters. For trailing dots and spaces, GetFileAttributesW supplies the reference
 * answer.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/common/test_env.h"
#include "tests/tools/FileOperationsTestDir.h"
#include "tools/Existence.h"
#include "tools/PathSyntax.h"

namespace FT = Tools::FileTools;

namespace {

class ExistenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resolved, so that the folder also reads in the long form, which takes
        // backslashes and single separators only.
        m_dir = FT::RemoveLongPathPrefix(FT::GetFullLongPath(TestEnv::MakeTempDir(L"existence")));
        ASSERT_FALSE(m_dir.empty());
        m_file = m_dir + L"\\file.txt";
        MakeFile(m_file);
    }
    std::wstring m_dir;
    std::wstring m_file;
};

TEST_F(ExistenceTest, FilesAndFolders) {
    // PathExists accepts files and folders alike; DirectoryExists must reject the file.
    EXPECT_TRUE(FT::PathExists(m_file));
    EXPECT_TRUE(FT::PathExists(m_dir));
    EXPECT_TRUE(FT::DirectoryExists(m_dir));
    EXPECT_FALSE(FT::DirectoryExists(m_file));

    // Forward slashes and a trailing separator name the same folder.
    std::wstring forward = m_dir;
    for (wchar_t& c : forward)
        if (c == L'\\')
            c = L'/';
    EXPECT_TRUE(FT::PathExists(forward + L"/file.txt"));
    EXPECT_TRUE(FT::DirectoryExists(forward + L"/"));
    EXPECT_TRUE(FT::DirectoryExists(m_dir + L"\\"));
}

TEST_F(ExistenceTest, MissingPaths) {
    EXPECT_FALSE(FT::PathExists(m_dir + L"\\missing.txt"));
    EXPECT_FALSE(FT::PathExists(m_dir + L"\\missing\\file.txt"));
    // Here a file stands where a folder would have to be, which must also read as missing.
    EXPECT_FALSE(FT::PathExists(m_file + L"\\below-a-file"));
    EXPECT_FALSE(FT::DirectoryExists(m_dir + L"\\missing"));
    EXPECT_FALSE(FT::PathExists(L""));
    EXPECT_FALSE(FT::DirectoryExists(L""));
}

TEST_F(ExistenceTest, DotComponentsAreResolved) {
    // The long form takes "." and ".." literally; the test must not.
    const std::wstring name = FT::GetFileName(m_dir);
    EXPECT_TRUE(FT::PathExists(m_dir + L"\\.\\file.txt"));
    EXPECT_TRUE(FT::PathExists(m_dir + L"\\..\\" + name + L"\\file.txt"));
    // This test makes no folder sub; ".." takes the name off the text before the disk is asked.
    EXPECT_TRUE(FT::DirectoryExists(m_dir + L"\\sub\\.."));
    // If ".." were merely dropped, this would find the fixture's file.
    EXPECT_FALSE(FT::PathExists(m_dir + L"\\..\\file.txt"));
}

TEST_F(ExistenceTest, TrailingDotsAndSpacesNameWhatTheOrdinaryFormNames) {
    // The folder may remain from an earlier run, so an existing one is accepted.
    ASSERT_TRUE(::CreateDirectoryW((m_dir + L"\\sub").c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    MakeFile(m_dir + L"\\sub\\inner.txt");
    const wchar_t* const named[] = {L"\\file.txt.", L"\\file.txt . .", L"\\sub.\\inner.txt",
                                    L"\\sub\\inner.txt\\.", L"\\sub \\..\\file.txt"};
    for (const wchar_t* rel : named) {
        const std::wstring path = m_dir + rel;
        // The system must first find the plain spelling; only then is PathExists held to the same
        // answer.
        ASSERT_NE(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << TestEnv::Narrow(path);
        EXPECT_TRUE(FT::PathExists(path)) << TestEnv::Narrow(path);
    }
    EXPECT_TRUE(FT::DirectoryExists(m_dir + L"\\sub."));
    EXPECT_TRUE(FT::DirectoryExists(m_dir + L"\\sub  "));
    EXPECT_FALSE(FT::DirectoryExists(m_dir + L"\\file.txt."));
    // A trailing space before a separator stays part of the name.
    EXPECT_EQ(::GetFileAttributesW((m_dir + L"\\sub \\inner.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(FT::PathExists(m_dir + L"\\sub \\inner.txt"));
}

TEST_F(ExistenceTest, AlreadyLongPathsAreTestedAsTheyStand) {
    // The prefix can simply be put in front because SetUp has already resolved the paths.
    EXPECT_TRUE(FT::PathExists(L"\\\\?\\" + m_file));
    EXPECT_TRUE(FT::DirectoryExists(L"\\\\?\\" + m_dir));
}

TEST_F(ExistenceTest, DeepPathBeyondTheClassicLimit) {
    std::wstring deep = m_dir;
    // Each round adds 23 characters until the path exceeds 260 + 40 = 300. Levels are made one at
    // a time because CreateDirectoryW creates no parents, and with the prefix because the plain
    // form is limited.
    while (deep.size() <= MAX_PATH + 40) {
        deep += L"\\level_0123456789abcdef";
        // Left from an earlier run, or made now.
        const bool made = ::CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr) != 0;
        ASSERT_TRUE(made || ::GetLastError() == ERROR_ALREADY_EXISTS) << ::GetLastError();
    }
    const std::wstring file = deep + L"\\deep.txt";
    MakeFile(L"\\\\?\\" + file);

    // These paths go in without the prefix, so the functions have to cope with the length
    // themselves.
    EXPECT_TRUE(FT::DirectoryExists(deep));
    EXPECT_TRUE(FT::PathExists(file));
    EXPECT_FALSE(FT::DirectoryExists(file));
    EXPECT_FALSE(FT::PathExists(deep + L"\\missing"));
}

}  // namespace
