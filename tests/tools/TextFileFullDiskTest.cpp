// Writing text files to a drive that fills up: drive Q: of this test's prefix
// is a 64 KiB tmpfs (see full_disk_drive.sh).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/test_env.h"
#include "tools/TextFiles.h"

namespace FT = Tools::FileTools;
namespace FTI = Tools::FileTools::ErrorInfo;
using FT::FileEncoding;

namespace {

const wchar_t kDrive[] = L"Q:\\";

unsigned long long FreeBytes() {
    ULARGE_INTEGER free, total;
    if (!::GetDiskFreeSpaceExW(kDrive, &free, &total, nullptr))
        return 0;
    return free.QuadPart;
}

// The OS error code of a file-system failure with the given path, or 0.
template <class F>
int FileSystemErrorCode(F f, const std::wstring& path) {
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const FT::FileSystemError& e) {
        const std::wstring* p = boost::get_error_info<FTI::PathInfo>(e);
        EXPECT_TRUE(p && *p == path);
        const boost::system::error_code* ec = boost::get_error_info<FTI::OSErrorCodeInfo>(e);
        if (ec)
            return ec->value();
        ADD_FAILURE() << "no error code";
    }
    return 0;
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ULARGE_INTEGER free, total;
        if (!::GetDiskFreeSpaceExW(kDrive, &free, &total, nullptr))
            GTEST_SKIP() << "no drive Q: (mounting it needs root and the right to mount)";
        // Never fill a real disk.
        ASSERT_LE(total.QuadPart, 1024u * 1024u) << "Q: is not the small test drive";
        dir_ = std::wstring(kDrive) + TestEnv::Widen(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(::CreateDirectoryW(dir_.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
        for (const std::wstring& name : TestEnv::FolderNames(dir_))
            ::DeleteFileW((dir_ + L"\\" + name).c_str());
    }
    std::wstring dir_;
};

}  // namespace

// A text larger than the drive: the write fails with the system's code or,
// for a short count, ERROR_HANDLE_DISK_FULL; the old file keeps its old text,
// and nothing of the new text is left on the drive.
TEST_F(FullDisk, TextThatDoesNotFitKeepsTheOldFile) {
    const std::wstring path = dir_ + L"\\text.txt";
    FT::WriteTxtFileFromBuffer(path, L"old text", FileEncoding::Utf8);
    const unsigned long long freeBefore = FreeBytes();
    ASSERT_GT(freeBefore, 0u);
    const std::wstring big(256 * 1024, L'x');
    for (FileEncoding enc : {FileEncoding::Utf8, FileEncoding::Utf16, FileEncoding::Ansi}) {
        SCOPED_TRACE(static_cast<int>(enc));
        const int code = FileSystemErrorCode([&] { FT::WriteTxtFileFromBuffer(path, big, enc); }, path);
        EXPECT_TRUE(code == ERROR_HANDLE_DISK_FULL || code == ERROR_DISK_FULL) << code;
        std::wstring text;
        FT::ReadTxtFileToBuffer(path, text, FileEncoding::Utf8);
        EXPECT_TRUE(text == L"old text") << text.size() << " characters";
        EXPECT_EQ(TestEnv::FolderNames(dir_), std::vector<std::wstring>{L"text.txt"});
        EXPECT_EQ(FreeBytes(), freeBefore);
    }
    // What fits still replaces the old file, and nothing stays beside it.
    const std::wstring fits(8 * 1024, L'y');
    FT::WriteTxtFileFromBuffer(path, fits, FileEncoding::Utf8);
    std::wstring text;
    FT::ReadTxtFileToBuffer(path, text, FileEncoding::Utf8);
    EXPECT_TRUE(text == fits) << text.size() << " characters";
    EXPECT_EQ(TestEnv::FolderNames(dir_), std::vector<std::wstring>{L"text.txt"});
}

// Without an old file the failed write leaves no file behind that could pass
// for a good one.
TEST_F(FullDisk, TextThatDoesNotFitLeavesNoNewFile) {
    const std::wstring path = dir_ + L"\\new.txt";
    const int code = FileSystemErrorCode(
        [&] { FT::WriteTxtFileFromBuffer(path, std::wstring(256 * 1024, L'x'), FileEncoding::Utf8); }, path);
    EXPECT_TRUE(code == ERROR_HANDLE_DISK_FULL || code == ERROR_DISK_FULL) << code;
    EXPECT_EQ(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(TestEnv::FolderNames(dir_).empty());
    // What fits is written, and nothing stays beside it.
    FT::WriteTxtFileFromBuffer(path, L"new text", FileEncoding::Utf8);
    std::wstring text;
    FT::ReadTxtFileToBuffer(path, text, FileEncoding::Utf8);
    EXPECT_TRUE(text == L"new text");
    EXPECT_EQ(TestEnv::FolderNames(dir_), std::vector<std::wstring>{L"new.txt"});
}
