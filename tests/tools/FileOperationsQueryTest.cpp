#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/common/import_patch.h"
#include "tests/common/test_env.h"
#include "tests/tools/PreVistaUtf8.h"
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

namespace {

// While it lives, this program's GetACP answers the given code page: the
// conversion then works as on a system set to it.
class CodePage {
public:
    explicit CodePage(UINT codePage) : patch_("GetACP", reinterpret_cast<const void*>(&Answer)) {
        answer_ = codePage;
    }
    bool Active() const { return patch_.Active(); }

private:
    static UINT WINAPI Answer() { return answer_; }
    static inline UINT answer_ = 0;
    TestEnv::ImportPatch patch_;
};

// A path and its narrow form; out null: refused, the output left as it was.
struct NarrowCase {
    std::wstring in;
    const char* out;
};

template <std::size_t N>
void ExpectNarrowForms(const NarrowCase (&cases)[N]) {
    for (const NarrowCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        std::string out = "unchanged";
        EXPECT_EQ(FT::Detail::TryConvertPathToAnsi(c.in, out), c.out != nullptr);
        EXPECT_EQ(out, c.out ? c.out : "unchanged");
    }
}

}  // namespace

// A narrow path either reads back as the same text or is not given at all: a
// best-fit stand-in would add separators, colons or a parent folder.
TEST(NarrowPathConversion, OnlyExactFormsAreAnswered) {
    CodePage westernEuropean(1252);
    ASSERT_TRUE(westernEuropean.Active());
    const NarrowCase cases[] = {{L"C:\\dir\\a\xFF0F" L"b", nullptr}, {L"C:\\a\x2215" L"b", nullptr},
                       {L"C:\\a\xFF3C" L"b", nullptr},         {L"C:\\dir\\\xFF0E\xFF0E\\x", nullptr},
                       {L"C:\\a\xFF1A" L"b", nullptr},         {L"C:\\caf\x00E9.txt", "C:\\caf\xE9.txt"},
                       {L"C:\\plain\\x.txt", "C:\\plain\\x.txt"}, {L"", ""}};
    ExpectNarrowForms(cases);
}

// On a system whose ANSI code page is UTF-8 every valid path has its exact
// form, before Vista too (where the system takes no flag with UTF-8); a lone
// surrogate, which UTF-8 cannot hold, is refused rather than turned into U+FFFD.
TEST(NarrowPathConversion, Utf8CodePageOnEverySystem) {
    CodePage utf8(CP_UTF8);
    ASSERT_TRUE(utf8.Active());
    const NarrowCase cases[] = {{L"C:\\caf\x00E9.txt", "C:\\caf\xC3\xA9.txt"},
                       {L"C:\\a\xFF0F" L"b", "C:\\a\xEF\xBC\x8F" "b"},
                       {L"C:\\x\U0001F600", "C:\\x\xF0\x9F\x98\x80"},
                       {std::wstring(L"C:\\a") + wchar_t(0xD800) + L"b", nullptr},
                       {std::wstring(L"C:\\a") + wchar_t(0xDC00), nullptr},
                       {std::wstring(L"C:\\a") + wchar_t(0xD83D), nullptr}};
    for (bool beforeVista : {false, true}) {
        SCOPED_TRACE(beforeVista ? "before Vista" : "Vista or later");
        std::unique_ptr<PreVista::Utf8Conversion> preVista;
        if (beforeVista) {
            preVista.reset(new PreVista::Utf8Conversion);
            ASSERT_TRUE(preVista->Active());
        }
        ExpectNarrowForms(cases);
    }
}

// The short names of this platform's volumes are plain ASCII: the narrow form
// of a file named with a fullwidth solidus names that file, and has no '/'.
TEST_F(QueryTest, NarrowPathOfANameOutsideTheCodePage) {
    const std::wstring file = dir + L"\\a\xFF0F" L"b.txt";
    WriteBytes(file, 7);
    const std::string narrow = FT::ConvertUnicodePathToNarrowCString(file);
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
