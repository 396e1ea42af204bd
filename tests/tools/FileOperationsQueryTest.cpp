#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/common/test_env.h"
#include "tests/tools/FileOperationsTestDir.h"
#include "tools/DevicePaths.h"
#include "tools/FileHandles.h"
#include "tools/FileToolsError.h"
#include "tools/FileToolsErrorInfo.h"
#include "tools/ModuleDirectory.h"
#include "tools/PathNameQueries.h"

namespace FT = Tools::FileTools;
namespace FTI = Tools::FileTools::ErrorInfo;

namespace {

void WriteBytes(const std::wstring& path, std::size_t n) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << TestEnv::Narrow(path);
    std::string data(n, 'z');
    DWORD written = 0;
    ::WriteFile(h, data.data(), static_cast<DWORD>(n), &written, nullptr);
    ::CloseHandle(h);
}

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeFileTestDir(L"file-query"); }
    std::wstring dir;
};

}  // namespace

TEST_F(QueryTest, SizeAndWriteTime) {
    const std::wstring file = dir + L"\\f.bin";
    WriteBytes(file, 1234);
    EXPECT_EQ(FT::QueryFileSize(file), 1234u);
    EXPECT_EQ(FT::QueryFileSize(dir + L"\\missing"), 0u);
    EXPECT_EQ(FT::GetLastWriteTime(dir + L"\\missing"), 0u);

    HANDLE h = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME set;
    set.dwHighDateTime = 0x01d00000;
    set.dwLowDateTime = 0x12345670;
    ASSERT_TRUE(::SetFileTime(h, nullptr, nullptr, &set));
    ::CloseHandle(h);
    EXPECT_EQ(FT::GetLastWriteTime(file), 0x01d0000012345670ull);
}

TEST_F(QueryTest, HandlesAndCanOpen) {
    const std::wstring file = dir + L"\\h.bin";
    WriteBytes(file, 10);
    {
        Tools::SharedFileHandle h = FT::OpenFileHandle(file, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
        EXPECT_TRUE(h.IsValid());
        Tools::SharedFileHandle copy = h;
        EXPECT_EQ(copy.Get(), h.Get());
        // Open without write sharing: a writer cannot get in meanwhile.
        EXPECT_FALSE(FT::CanOpen(file, GENERIC_WRITE));
        EXPECT_TRUE(FT::CanOpen(file, GENERIC_READ));
    }
    EXPECT_TRUE(FT::CanOpen(file, GENERIC_WRITE));
    EXPECT_FALSE(FT::OpenFileHandle(dir + L"\\missing", GENERIC_READ, 0, OPEN_EXISTING, 0).IsValid());
    EXPECT_FALSE(FT::CanOpen(dir + L"\\missing", GENERIC_READ));
    EXPECT_TRUE(FT::CanOpen(dir + L"\\missing", 0));
    EXPECT_TRUE(FT::CanOpen(dir, GENERIC_READ));  // folders open too
    EXPECT_FALSE(FT::OpenVolume(L"", 0).IsValid());
    EXPECT_TRUE(FT::OpenVolume(L"C:\\whatever", 0).IsValid());
}

TEST_F(QueryTest, LongAndShortNames) {
    const std::wstring file = dir + L"\\A Long File Name.text";
    WriteBytes(file, 1);
    std::wstring out = L"unchanged";
    EXPECT_EQ(FT::QueryLongPathName(file, out), 0u);
    EXPECT_EQ(out, file);
    EXPECT_EQ(FT::QueryShortPathName(file, out), 0u);
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(out.find(L"\\\\?\\"), std::wstring::npos);
    EXPECT_EQ(FT::GetShortPath(file), out);

    out = L"unchanged";
    EXPECT_EQ(FT::QueryShortPathName(dir + L"\\missing.txt", out), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(out, L"unchanged");
    EXPECT_EQ(FT::GetShortPath(dir + L"\\missing.txt"), L"");
}

TEST_F(QueryTest, AnswerLongerThanTheFirstBuffer) {
    // "\\?\" + path is 260 characters: with the terminator, one more than the first buffer holds.
    std::wstring file = dir + L"\\";
    const std::size_t want = 260 - 4;
    ASSERT_LT(file.size() + 10, want);
    std::wstring sub = dir + L"\\" + std::wstring(want - file.size() - 10 - 1, L's');
    ASSERT_TRUE(::CreateDirectoryW(sub.c_str(), nullptr));
    file = sub + L"\\" + std::wstring(want - sub.size() - 1, L'f');
    ASSERT_EQ(file.size(), want);
    WriteBytes(L"\\\\?\\" + file, 1);
    std::wstring out;
    EXPECT_EQ(FT::QueryLongPathName(file, out), 0u);
    EXPECT_EQ(out, file);
}

TEST_F(QueryTest, NarrowPath) {
    const std::wstring file = dir + L"\\narrow.txt";
    WriteBytes(file, 1);
    const std::string narrow = FT::ConvertUnicodePathToNarrowCString(file);
    std::wstring shortPath;
    ASSERT_EQ(FT::QueryShortPathName(file, shortPath), 0u);
    EXPECT_EQ(narrow, TestEnv::Narrow(shortPath));

    const std::wstring missing = dir + L"\\missing.txt";
    try {
        FT::ConvertUnicodePathToNarrowCString(missing);
        ADD_FAILURE() << "no throw";
    } catch (const FT::FileSystemError& e) {
        const boost::system::error_code* code = boost::get_error_info<FTI::OSErrorCodeInfo>(e);
        ASSERT_TRUE(code);
        EXPECT_EQ(code->value(), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(*boost::get_error_info<FTI::PathInfo>(e), missing);
    }
}

std::wstring FromAnsi(const std::string& text) {
    if (text.empty())
        return std::wstring();
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

// A narrow path either reads back as the same text or is not given at all: a
// best-fit stand-in would add separators, colons or a parent folder.
TEST(NarrowPathConversion, OnlyExactFormsAreAnswered) {
    struct Case {
        std::wstring in;
        bool lossyUnder1252;
    } const cases[] = {{L"C:\\dir\\a\xFF0F" L"b", true}, {L"C:\\a\x2215" L"b", true},
                       {L"C:\\a\xFF3C" L"b", true},         {L"C:\\dir\\\xFF0E\xFF0E\\x", true},
                       {L"C:\\a\xFF1A" L"b", true},         {L"C:\\caf\x00E9.txt", false},
                       {L"C:\\plain\\x.txt", false},       {L"", false}};
    for (const Case& c : cases) {
        std::string out = "unchanged";
        const bool converted = FT::Detail::TryConvertPathToAnsi(c.in, out);
        if (converted) {
            EXPECT_EQ(FromAnsi(out), c.in) << TestEnv::Narrow(c.in);
        } else {
            EXPECT_EQ(out, "unchanged");
        }
        if (::GetACP() == 1252) {
            EXPECT_EQ(converted, !c.lossyUnder1252) << TestEnv::Narrow(c.in);
        }
    }
}

// Where the volume has short names they carry no such character: the narrow
// form of a file named with a fullwidth solidus still names that file.
TEST_F(QueryTest, NarrowPathOfANameOutsideTheCodePage) {
    const std::wstring file = dir + L"\\a\xFF0F" L"b.txt";
    WriteBytes(file, 7);
    std::string narrow;
    try {
        narrow = FT::ConvertUnicodePathToNarrowCString(file);
    } catch (const FT::EncodingError&) {
        return;  // no short name that the code page can represent: refused, as it must be
    }
    EXPECT_EQ(narrow.find('/'), std::string::npos) << narrow;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(::GetFileAttributesExA(narrow.c_str(), GetFileExInfoStandard, &data)) << narrow;
    EXPECT_EQ(data.nFileSizeLow, 7u);
}

TEST_F(QueryTest, DevicePaths) {
    // Z: is where the test folder lives under Wine; C: on Windows.
    const std::wstring drive = dir.substr(0, 2);
    wchar_t target[MAX_PATH] = {};
    ASSERT_NE(::QueryDosDeviceW(drive.c_str(), target, MAX_PATH), 0u);
    const std::wstring device(target);
    EXPECT_EQ(FT::ConvertDevicePathToDosPath(device + L"\\dir\\f", L"fb"), drive + L"\\dir\\f");
    EXPECT_EQ(FT::ConvertDevicePathToDosPath(device, L"fb"), L"fb");
    EXPECT_EQ(FT::ConvertDevicePathToDosPath(device + L"x\\f", L"fb"), L"fb");
    EXPECT_EQ(FT::ConvertDevicePathToDosPath(L"\\Device\\NoSuchVolume\\f", L"fb"), L"fb");

    EXPECT_EQ(FT::GetPathDriveType(dir), static_cast<UINT>(DRIVE_FIXED));
    EXPECT_FALSE(FT::ContainsReparsePoint(dir + L"\\x\\y"));
}

TEST(FileOperationsModule, ExecutableFolder) {
    wchar_t name[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, name, MAX_PATH);
    ASSERT_GT(n, 0u);
    std::wstring expected(name, n);
    expected.erase(expected.find_last_of(L"\\/"));
    EXPECT_EQ(FT::GetModuleDirectory(), expected);
    EXPECT_NE(FT::GetModuleDirectory().back(), L'\\');
}
