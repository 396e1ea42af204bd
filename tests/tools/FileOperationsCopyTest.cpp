/*
 * Checks that copying into a folder creates missing levels, picks a free name instead of
 * overwriting, and reports a failure with its paths and system error code. The fixture supplies a
 * test folder with a src subfolder; WriteText fills sources there and ReadText reads the copies
 * back for comparison.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/common/test_env.h"
#include "tests/tools/FileOperationsTestDir.h"
#include "tools/FileCopying.h"
#include "tools/FileToolsError.h"
#include "tools/FileToolsErrorInfo.h"

namespace FT = Tools::FileTools;
namespace FTI = Tools::FileTools::ErrorInfo;

namespace {

// CREATE_ALWAYS truncates, so a second call replaces the old text. A failed ASSERT leaves just
// this helper; the calling test runs on.
void WriteText(const std::wstring& path, const std::string& text) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << TestEnv::Narrow(path);
    DWORD written = 0;
    ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(h);
}

// A file that cannot be opened yields a marker text, which then shows up in the failed comparison.
// At most 256 bytes are read, enough for these short texts.
std::string ReadText(const std::wstring& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buf[256];
    DWORD read = 0;
    ::ReadFile(h, buf, sizeof buf, &read, nullptr);
    ::CloseHandle(h);
    return std::string(buf, read);
}

class CopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeFileTestDir(L"copy-into");
        ::CreateDirectoryW((dir + L"\\src").c_str(), nullptr);
    }
    std::wstring dir;
};

}  // namespace

TEST_F(CopyTest, CopiesUnderFreeNamesIntoANewFolder) {
    const std::wstring src = dir + L"\\src\\a.txt";
    WriteText(src, "first");
    const std::wstring dst = dir + L"\\dst\\deeper";
    EXPECT_EQ(FT::CopyFileInto(src, dst), dst + L"\\a.txt");
    WriteText(src, "second");
    // The trailing backslash must not be doubled in the returned path.
    EXPECT_EQ(FT::CopyFileInto(src, dst + L"\\"), dst + L"\\a(2).txt");
    EXPECT_EQ(ReadText(dst + L"\\a.txt"), "first");  // never overwritten
    EXPECT_EQ(ReadText(dst + L"\\a(2).txt"), "second");
    EXPECT_EQ(ReadText(src), "second");

    // Without an extension the number goes at the very end, not before a dot.
    const std::wstring bare = dir + L"\\src\\README";
    WriteText(bare, "r");
    EXPECT_EQ(FT::CopyFileInto(bare, dst), dst + L"\\README");
    EXPECT_EQ(FT::CopyFileInto(bare, dst), dst + L"\\README(2)");
}

TEST_F(CopyTest, MissingSourceThrowsWithTheChosenName) {
    try {
        FT::CopyFileInto(dir + L"\\src\\gone.bin", dir + L"\\dst");
        ADD_FAILURE() << "no throw";
    } catch (const FT::FileCopyingError& e) {
        const boost::system::error_code* code = boost::get_error_info<FTI::OSErrorCodeInfo>(e);
        // Stops the test before a null pointer would be dereferenced below.
        ASSERT_TRUE(code);
        EXPECT_EQ(code->value(), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(*boost::get_error_info<FTI::PathInfo>(e), dir + L"\\src\\gone.bin");
        EXPECT_EQ(*boost::get_error_info<FTI::DestinationDirectoryInfo>(e), dir + L"\\dst");
        EXPECT_EQ(*boost::get_error_info<FTI::DestinationFileNameInfo>(e), L"gone.bin");
    }
}

TEST_F(CopyTest, FolderThatCannotBeMadeThrows) {
    const std::wstring src = dir + L"\\src\\a.txt";
    WriteText(src, "x");
    // A plain file where a parent folder is needed makes creating "sub" fail.
    WriteText(dir + L"\\blocker", "file");
    try {
        FT::CopyFileInto(src, dir + L"\\blocker\\sub");
        ADD_FAILURE() << "no throw";
    } catch (const FT::FileCopyingError& e) {
        const boost::system::error_code* code = boost::get_error_info<FTI::OSErrorCodeInfo>(e);
        ASSERT_TRUE(code);
        // Any nonzero code will do; the test does not depend on which one the system gives.
        EXPECT_NE(code->value(), 0);
        EXPECT_EQ(*boost::get_error_info<FTI::DestinationDirectoryInfo>(e), dir + L"\\blocker\\sub");
        EXPECT_EQ(*boost::get_error_info<FTI::DestinationFileNameInfo>(e), L"a.txt");
    }
}
