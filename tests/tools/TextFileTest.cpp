// Whole text files in the three encodings, on real files.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/import_patch.h"
#include "tests/common/test_env.h"
#include "tools/TextFiles.h"

namespace FT = Tools::FileTools;
namespace FTI = Tools::FileTools::ErrorInfo;
using FT::FileEncoding;

namespace {

const FileEncoding kAllEncodings[] = {FileEncoding::Utf8, FileEncoding::Utf16, FileEncoding::Ansi};
const FileEncoding kUnknownEncoding = static_cast<FileEncoding>(3);

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(bytes.empty() ||
                ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ::CloseHandle(h);
}

std::string ReadBytes(const std::wstring& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes(::GetFileSize(h, nullptr), '\0');
    DWORD read = 0;
    if (!bytes.empty()) {
        EXPECT_TRUE(::ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr));
    }
    ::CloseHandle(h);
    return bytes;
}

// The OS error code and path of a file-system failure, or failures of the test.
template <class F>
void ExpectFileSystemError(F f, const std::wstring& path, int code) {
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const FT::FileSystemError& e) {
        const boost::system::error_code* ec = boost::get_error_info<FTI::OSErrorCodeInfo>(e);
        ASSERT_NE(ec, nullptr);
        EXPECT_EQ(ec->value(), code);
        EXPECT_EQ(ec->category(), boost::system::system_category());
        const std::wstring* p = boost::get_error_info<FTI::PathInfo>(e);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(*p, path);
        EXPECT_NE(boost::get_error_info<boost::throw_line>(e), nullptr);
    }
}

class TextFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TestEnv::MakeTempDir(TestEnv::Widen(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        path_ = dir_ + L"\\text.txt";
    }
    std::wstring dir_;
    std::wstring path_;
};

}  // namespace

TEST_F(TextFile, MissingFileThrowsFromTheOpenAndKeepsTheText) {
    const std::wstring missing = dir_ + L"\\missing.txt";
    for (FileEncoding enc : kAllEncodings) {
        SCOPED_TRACE(static_cast<int>(enc));
        std::wstring text = L"before";
        ExpectFileSystemError([&] { FT::ReadTxtFileToBuffer(missing, text, enc); }, missing,
                              ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(text, L"before");
    }
}

TEST_F(TextFile, EmptyFileGivesEmptyText) {
    WriteBytes(path_, "");
    for (FileEncoding enc : kAllEncodings) {
        SCOPED_TRACE(static_cast<int>(enc));
        std::wstring text = L"before";
        FT::ReadTxtFileToBuffer(path_, text, enc);
        EXPECT_EQ(text, L"");
    }
}

TEST_F(TextFile, ReadDecodesTheBytesAsTheyStand) {
    struct Case {
        const char* name;
        std::string bytes;
        FileEncoding encoding;
        std::wstring expected;
    };
    const Case cases[] = {
        {"utf8 byte-order mark is kept", std::string("\xEF\xBB\xBFhi"), FileEncoding::Utf8, L"\xFEFFhi"},
        {"utf8 multibyte and line ends", std::string("a\xC3\xA9\r\nb\n"), FileEncoding::Utf8,
         L"a\x00E9\r\nb\n"},
        {"utf8 ends at a zero byte", std::string("ab\0cd", 5), FileEncoding::Utf8, L"ab"},
        {"ansi ends at a zero byte", std::string("ab\0cd", 5), FileEncoding::Ansi, L"ab"},
        {"utf16 single byte", std::string("a"), FileEncoding::Utf16, L"a"},
        {"utf16 odd last byte", std::string("abc"), FileEncoding::Utf16, std::wstring(L"\x6261\x0063")},
        {"utf16 byte-order mark is kept", std::string("\xFF\xFEh\0", 4), FileEncoding::Utf16, L"\xFEFFh"},
        {"utf16 ends at a zero unit", std::string("a\0b\0\0\0c\0", 8), FileEncoding::Utf16, L"ab"},
        {"utf16 zero high byte is no end", std::string("\x00\x41", 2), FileEncoding::Utf16, L"\x4100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path_, c.bytes);
        std::wstring text = L"before";
        FT::ReadTxtFileToBuffer(path_, text, c.encoding);
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(TextFile, AnsiUsesTheSystemCodePage) {
    if (::GetACP() != 1252)
        GTEST_SKIP() << "ANSI code page is " << ::GetACP();
    FT::WriteTxtFileFromBuffer(path_, L"\x00E9t\x00E9", FileEncoding::Ansi);
    EXPECT_EQ(ReadBytes(path_), "\xE9t\xE9");
    std::wstring text;
    FT::ReadTxtFileToBuffer(path_, text, FileEncoding::Ansi);
    EXPECT_EQ(text, L"\x00E9t\x00E9");
}

TEST_F(TextFile, WriteEncodesWithoutByteOrderMark) {
    struct Case {
        FileEncoding encoding;
        std::wstring text;
        std::string bytes;
    };
    const Case cases[] = {
        {FileEncoding::Utf8, L"\x00E9", "\xC3\xA9"},
        {FileEncoding::Utf16, L"\x00E9", std::string("\xE9\0", 2)},
        {FileEncoding::Utf8, L"a\r\nb\n", "a\r\nb\n"},
        // UTF-16 keeps every unit, zero characters included; UTF-8 ends at the first.
        {FileEncoding::Utf16, std::wstring(L"a\0b", 3), std::string("a\0\0\0b\0", 6)},
        {FileEncoding::Utf8, std::wstring(L"a\0b", 3), "a"},
        {FileEncoding::Utf8, std::wstring(L"\0b", 2), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TestEnv::Narrow(c.text));
        FT::WriteTxtFileFromBuffer(path_, c.text, c.encoding);
        EXPECT_EQ(ReadBytes(path_), c.bytes);
    }
}

TEST_F(TextFile, WriteReplacesALongerFileAndLeavesNothingElse) {
    WriteBytes(path_, "a much longer old content");
    FT::WriteTxtFileFromBuffer(path_, L"new", FileEncoding::Utf8);
    EXPECT_EQ(ReadBytes(path_), "new");
    EXPECT_EQ(TestEnv::FolderNames(dir_), std::vector<std::wstring>{L"text.txt"});
}

// The new text is written beside the old file: a path without a folder, or
// with a drive and no folder, keeps its file where the system puts it.
TEST_F(TextFile, WriteToARelativePathStaysInThatFolder) {
    wchar_t previous[1024] = {0};
    ASSERT_GT(::GetCurrentDirectoryW(1024, previous), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryW(dir_.c_str()));
    // The second round replaces the files the first one made.
    for (const wchar_t* text : {L"first", L"second"}) {
        FT::WriteTxtFileFromBuffer(L"bare.txt", text, FileEncoding::Utf16);
        FT::WriteTxtFileFromBuffer(dir_.substr(0, 2) + L"drive.txt", text, FileEncoding::Utf16);
    }
    ::SetCurrentDirectoryW(previous);
    const std::string second(reinterpret_cast<const char*>(L"second"), 12);
    EXPECT_EQ(ReadBytes(dir_ + L"\\bare.txt"), second);
    EXPECT_EQ(ReadBytes(dir_ + L"\\drive.txt"), second);
    EXPECT_EQ(TestEnv::FolderNames(dir_), (std::vector<std::wstring>{L"bare.txt", L"drive.txt"}));
}

TEST_F(TextFile, RoundTripInEveryEncoding) {
    const std::wstring text = L"Line 1\r\nLine 2\tend\n";
    for (FileEncoding enc : kAllEncodings) {
        SCOPED_TRACE(static_cast<int>(enc));
        FT::WriteTxtFileFromBuffer(path_, text, enc);
        std::wstring read;
        FT::ReadTxtFileToBuffer(path_, read, enc);
        EXPECT_EQ(read, text);
    }
}

TEST_F(TextFile, EmptyTextIsRefusedAndTheFileKept) {
    WriteBytes(path_, "old");
    EXPECT_THROW(FT::WriteTxtFileFromBuffer(path_, L"", FileEncoding::Utf8), FT::InvalidParameter);
    EXPECT_EQ(ReadBytes(path_), "old");
    const std::wstring missing = dir_ + L"\\never.txt";
    EXPECT_THROW(FT::WriteTxtFileFromBuffer(missing, L"", FileEncoding::Utf16), FT::InvalidParameter);
    EXPECT_EQ(::GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A text that cannot be encoded must not cost the caller the file it meant to replace.
TEST_F(TextFile, UnencodableTextLeavesAnExistingFileAlone) {
    WriteBytes(path_, "old");
    const std::wstring loneSurrogate = L"a\xD800z";
    EXPECT_THROW(FT::WriteTxtFileFromBuffer(path_, loneSurrogate, FileEncoding::Utf8), FT::EncodingError);
    EXPECT_EQ(ReadBytes(path_), "old");
}

TEST_F(TextFile, UnknownEncodingReadsNothingAndWritesAnEmptyFile) {
    WriteBytes(path_, "content");
    std::wstring text = L"before";
    FT::ReadTxtFileToBuffer(path_, text, kUnknownEncoding);
    EXPECT_EQ(text, L"before");
    FT::WriteTxtFileFromBuffer(path_, L"text", kUnknownEncoding);
    EXPECT_EQ(ReadBytes(path_), "");
}

TEST_F(TextFile, FileThatCannotBeCreatedThrows) {
    const std::wstring path = dir_ + L"\\no such folder\\x.txt";
    ExpectFileSystemError([&] { FT::WriteTxtFileFromBuffer(path, L"x", FileEncoding::Utf8); }, path,
                          ERROR_PATH_NOT_FOUND);
}

// A file that another opener holds without sharing can be neither read nor replaced.
TEST_F(TextFile, LockedFileThrowsTheSharingViolation) {
    WriteBytes(path_, "x");
    HANDLE h = ::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::wstring text;
    ExpectFileSystemError([&] { FT::ReadTxtFileToBuffer(path_, text, FileEncoding::Utf8); }, path_,
                          ERROR_SHARING_VIOLATION);
    ExpectFileSystemError([&] { FT::WriteTxtFileFromBuffer(path_, L"y", FileEncoding::Utf8); }, path_,
                          ERROR_SHARING_VIOLATION);
    ::CloseHandle(h);
    EXPECT_EQ(ReadBytes(path_), "x");
    EXPECT_EQ(TestEnv::FolderNames(dir_), std::vector<std::wstring>{L"text.txt"});
}

// A reader that shares writing but not deletion lets the file be opened for
// writing but not be replaced: the replacement fails, the old content stays
// whole and the new text goes nowhere.
TEST_F(TextFile, RefusedReplacementKeepsTheOldFile) {
    WriteBytes(path_, "old");
    HANDLE h = ::CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ExpectFileSystemError([&] { FT::WriteTxtFileFromBuffer(path_, L"new text", FileEncoding::Utf8); },
                          path_, ERROR_SHARING_VIOLATION);
    ::CloseHandle(h);
    EXPECT_EQ(ReadBytes(path_), "old");
    EXPECT_EQ(TestEnv::FolderNames(dir_), std::vector<std::wstring>{L"text.txt"});
    // Once the reader is gone the same call succeeds.
    FT::WriteTxtFileFromBuffer(path_, L"new text", FileEncoding::Utf8);
    EXPECT_EQ(ReadBytes(path_), "new text");
}

namespace {

// While it lives, this program's ReplaceFileW is recorded and then either
// passed on or made to fail as the system documents for the chosen error:
// ERROR_UNABLE_TO_REMOVE_REPLACED and other errors leave both files under
// their names; ERROR_UNABLE_TO_MOVE_REPLACEMENT removes the replaced file when
// no backup name is given; ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 leaves the
// replaced file under the backup name, or under another one when none is given.
class ReplaceFileShim {
public:
    struct Call {
        std::wstring replaced, replacement, backup;
        DWORD flags;
    };

    explicit ReplaceFileShim(DWORD failure = NO_ERROR)
        : patch_("ReplaceFileW", reinterpret_cast<const void*>(&Replace)) {
        failure_ = failure;
        calls_.clear();
        original_ = patch_.Original<Function>();
    }
    bool Active() const { return patch_.Active(); }
    const std::vector<Call>& Calls() const { return calls_; }

private:
    typedef BOOL(WINAPI* Function)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID);

    static BOOL WINAPI Replace(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                               LPVOID exclude, LPVOID reserved) {
        calls_.push_back({replaced, replacement, backup ? backup : L"", flags});
        switch (failure_) {
        case NO_ERROR:
            return original_(replaced, replacement, backup, flags, exclude, reserved);
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
            if (!backup)
                ::DeleteFileW(replaced);
            break;
        case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
            ::MoveFileW(replaced, backup ? backup : (std::wstring(replaced) + L".elsewhere").c_str());
            break;
        default:
            break;
        }
        ::SetLastError(failure_);
        return FALSE;
    }

    static inline DWORD failure_ = NO_ERROR;
    static inline std::vector<Call> calls_;
    static inline Function original_ = nullptr;
    TestEnv::ImportPatch patch_;
};

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

}  // namespace

// An existing file is replaced through the system's replacement, which keeps
// the file's security, attributes and streams (this platform shows none of
// them): full paths, the new file and a backup beside it, no flag that lets
// the replacement go on without the old file's security. A new file is not.
TEST_F(TextFile, ExistingFileIsReplacedNewFileIsNot) {
    ReplaceFileShim shim;
    ASSERT_TRUE(shim.Active());
    FT::WriteTxtFileFromBuffer(path_, L"first", FileEncoding::Utf8);
    EXPECT_TRUE(shim.Calls().empty());
    EXPECT_EQ(ReadBytes(path_), "first");

    wchar_t previous[1024] = {0};
    ASSERT_GT(::GetCurrentDirectoryW(1024, previous), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryW(dir_.c_str()));
    FT::WriteTxtFileFromBuffer(L"text.txt", L"second", FileEncoding::Utf8);
    ::SetCurrentDirectoryW(previous);
    EXPECT_EQ(ReadBytes(path_), "second");
    ASSERT_EQ(shim.Calls().size(), 1u);
    const ReplaceFileShim::Call& call = shim.Calls().front();
    EXPECT_EQ(_wcsicmp(call.replaced.c_str(), path_.c_str()), 0) << TestEnv::Narrow(call.replaced);
    EXPECT_EQ(_wcsicmp(FolderOf(call.replacement).c_str(), dir_.c_str()), 0) << TestEnv::Narrow(call.replacement);
    EXPECT_EQ(_wcsicmp(FolderOf(call.backup).c_str(), dir_.c_str()), 0) << TestEnv::Narrow(call.backup);
    EXPECT_NE(_wcsicmp(call.backup.c_str(), call.replaced.c_str()), 0);
    EXPECT_NE(_wcsicmp(call.backup.c_str(), call.replacement.c_str()), 0);
    EXPECT_EQ(call.flags, 0u);
    EXPECT_EQ(TestEnv::FolderNames(dir_), std::vector<std::wstring>{L"text.txt"});
}

// Whatever the replacement leaves where when it fails, the old file is whole
// under its name again and nothing is left beside it.
TEST_F(TextFile, FailedReplacementKeepsTheOldFileWhole) {
    for (DWORD failure : {static_cast<DWORD>(ERROR_UNABLE_TO_REMOVE_REPLACED),
                          static_cast<DWORD>(ERROR_UNABLE_TO_MOVE_REPLACEMENT),
                          static_cast<DWORD>(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2),
                          static_cast<DWORD>(ERROR_ACCESS_DENIED)}) {
        SCOPED_TRACE(failure);
        WriteBytes(path_, "old text");
        ReplaceFileShim shim(failure);
        ASSERT_TRUE(shim.Active());
        ExpectFileSystemError([&] { FT::WriteTxtFileFromBuffer(path_, L"new", FileEncoding::Utf8); }, path_,
                              static_cast<int>(failure));
        EXPECT_EQ(shim.Calls().size(), 1u);
        EXPECT_EQ(ReadBytes(path_), "old text");
        EXPECT_EQ(TestEnv::FolderNames(dir_), std::vector<std::wstring>{L"text.txt"});
    }
}

TEST_F(TextFile, FolderInPlaceOfTheFileIsRefused) {
    // An earlier run under the same process id may have left it.
    ASSERT_TRUE(::CreateDirectoryW(path_.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
    ExpectFileSystemError([&] { FT::WriteTxtFileFromBuffer(path_, L"x", FileEncoding::Utf8); }, path_,
                          ERROR_ACCESS_DENIED);
    EXPECT_EQ(::GetFileAttributesW(path_.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(TestEnv::FolderNames(dir_), std::vector<std::wstring>{L"text.txt"});
    EXPECT_TRUE(::RemoveDirectoryW(path_.c_str()));
}

namespace {

// A sparse file of the given size, deleted when the object goes.
class SparseFile {
public:
    SparseFile(const std::wstring& path, unsigned long long size) : path_(path) {
        HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return;
        DWORD returned = 0;
        ::DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(size);
        made_ = ::SetFilePointerEx(h, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
        ::CloseHandle(h);
    }
    ~SparseFile() { ::DeleteFileW(path_.c_str()); }
    bool Made() const { return made_; }

private:
    std::wstring path_;
    bool made_ = false;
};

}  // namespace

// Sizes beyond what one read can take are refused with a real code; sizes this
// 32-bit process cannot hold are a lack of memory. The text stays as it was.
TEST_F(TextFile, OversizedFilesAreRefused) {
    struct Case {
        const char* name;
        unsigned long long size;
        FileEncoding encoding;
        bool tooLarge;  // else std::bad_alloc
    };
    const Case cases[] = {
        {"4 GiB - 1", 0xFFFFFFFFull, FileEncoding::Utf8, true},
        {"4 GiB", 0x100000000ull, FileEncoding::Utf16, true},
        {"5 GiB", 0x140000000ull, FileEncoding::Ansi, true},
        {"2 GiB as UTF-8", 0x80000000ull, FileEncoding::Utf8, false},
        {"2 GiB as ANSI", 0x80000000ull, FileEncoding::Ansi, false},
        {"1 GiB as UTF-16", 0x40000000ull, FileEncoding::Utf16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SparseFile file(path_, c.size);
        ASSERT_TRUE(file.Made());
        std::wstring text = L"before";
        if (c.tooLarge) {
            ExpectFileSystemError([&] { FT::ReadTxtFileToBuffer(path_, text, c.encoding); }, path_,
                                  ERROR_FILE_TOO_LARGE);
        } else {
            EXPECT_THROW(FT::ReadTxtFileToBuffer(path_, text, c.encoding), std::bad_alloc);
        }
        EXPECT_EQ(text, L"before");
    }
}

// The 4-byte file 'c' 'a' 'f' 0xE9 as UTF-8: the text holds what was decoded
// and nothing from memory after it.
TEST_F(TextFile, Utf8CutAtTheEndOfTheFile) {
    WriteBytes(path_, "caf\xe9");
    std::wstring text;
    FT::ReadTxtFileToBuffer(path_, text, FileEncoding::Utf8);
    EXPECT_EQ(text, L"caf\ufffd") << testing::PrintToString(text);
}
