#include "tools/TextFiles.h"

#include <windows.h>

#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "tools/Handles.h"
#include "tools/PathSyntax.h"
#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {

namespace {

FileSystemError MakeFileSystemError(const std::wstring& path, DWORD code) {
    FileSystemError e;
    e << Detail::MakeOSErrorInfo(code) << ErrorInfo::PathInfo(path);
    return e;
}

// The folder part of a full path, with its closing separator, so that a name
// appended to it lies beside the file.
std::wstring FolderPrefix(const std::wstring& fullPath) {
    const std::wstring::size_type separator = fullPath.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : fullPath.substr(0, separator + 1);
}

// A name beside fullPath that nothing uses yet ("~txt" and eight hex digits).
std::wstring SiblingName(const std::wstring& fullPath, const wchar_t* extension) {
    static std::atomic<unsigned long> counter(0);
    const unsigned long unique = (::GetCurrentProcessId() << 16) ^ ++counter;
    std::wstring name = FolderPrefix(fullPath) + L"~txt";
    for (int shift = 28; shift >= 0; shift -= 4)
        name += L"0123456789ABCDEF"[(unique >> shift) & 0xF];
    return name + extension;
}

// Creates a new, empty file beside fullPath under a name of its own and
// returns its handle and name; throws FileSystemError (with path) when none
// can be made.
FileHandle CreateSiblingTempFile(const std::wstring& path, const std::wstring& fullPath,
                                 std::wstring& tempPath) {
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
        tempPath = SiblingName(fullPath, L".tmp");
        const HANDLE file = ::CreateFileW(tempPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return FileHandle(file);
        error = ::GetLastError();
    }
    BOOST_THROW_EXCEPTION(MakeFileSystemError(path, error));
}

bool Exists(const std::wstring& path) {
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Puts the complete new file in place of the existing one so that the file
// keeps its security, attributes, encryption, compression, creation time,
// short name and streams. Answers NO_ERROR or the failure, after which the
// old file is whole under its own name again and the new one still under its
// temporary name (for the caller to delete).
//
// The backup name is what keeps the old file whole: without one, a
// replacement that cannot be renamed (ERROR_UNABLE_TO_MOVE_REPLACEMENT) has
// already removed the old file, and one that cannot be moved
// (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) leaves it under a name of the
// system's choosing (Wine's, failing without one, leaves a file of its own
// beside the old one). With one, the first keeps both names and the second
// leaves the old file under the backup name, from where it is moved back.
DWORD ReplaceKeepingTheOldFile(const std::wstring& fullPath, const std::wstring& tempPath) {
    std::wstring backupPath;
    for (int attempt = 0; attempt < 100 && (backupPath.empty() || Exists(backupPath)); ++attempt)
        backupPath = SiblingName(fullPath, L".bak");
    if (::ReplaceFileW(fullPath.c_str(), tempPath.c_str(), backupPath.c_str(), 0, nullptr, nullptr)) {
        // The old file under the backup name; other hard links of it keep it.
        ::DeleteFileW(backupPath.c_str());
        return NO_ERROR;
    }
    const DWORD error = ::GetLastError();
    if (Exists(backupPath) && !Exists(fullPath))
        ::MoveFileExW(backupPath.c_str(), fullPath.c_str(), 0);
    return error;
}

}  // namespace

void ReadTxtFileToBuffer(const std::wstring& path, std::wstring& text, FileEncoding encoding) {
    FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        BOOST_THROW_EXCEPTION(MakeFileSystemError(path, ::GetLastError()));

    DWORD high = 0;
    // A size whose low half is INVALID_FILE_SIZE leaves NO_ERROR behind; a
    // cleared last error tells it from a failed query.
    ::SetLastError(NO_ERROR);
    const DWORD size = ::GetFileSize(file.Get(), &high);
    const DWORD sizeError = ::GetLastError();
    if (size == INVALID_FILE_SIZE && sizeError != NO_ERROR)
        BOOST_THROW_EXCEPTION(MakeFileSystemError(path, sizeError));
    // A size of 4 GiB - 1 bytes or more: such files are refused.
    if (size == INVALID_FILE_SIZE || high != 0)
        BOOST_THROW_EXCEPTION(MakeFileSystemError(path, ERROR_FILE_TOO_LARGE));

    switch (encoding) {
    case FileEncoding::Utf8:
    case FileEncoding::Ansi: {
        // A size this process cannot hold is a lack of memory, as for any
        // allocation that fails.
        std::string narrow;
        if (size > narrow.max_size())
            throw std::bad_alloc();
        narrow.assign(size, '\0');
        DWORD read = 0;
        if (!::ReadFile(file.Get(), &narrow[0], size, &read, nullptr))
            BOOST_THROW_EXCEPTION(MakeFileSystemError(path, ::GetLastError()));
        if (encoding == FileEncoding::Utf8) {
            if (!StringTools::TryConvertToUtf16(narrow, text))
                BOOST_THROW_EXCEPTION(EncodingError());
        } else {
            if (!StringTools::TryConvertFromAnsi(narrow, text))
                BOOST_THROW_EXCEPTION(EncodingError());
        }
        break;
    }
    case FileEncoding::Utf16: {
        // One unit per byte of the file: twice the room the data needs, so a zero
        // unit always follows the data and an odd last byte gets a zero high byte.
        std::vector<wchar_t> units;
        if (size >= units.max_size())
            throw std::bad_alloc();
        units.assign(static_cast<std::size_t>(size) + 1, 0);
        DWORD read = 0;
        if (!::ReadFile(file.Get(), units.data(), size, &read, nullptr))
            BOOST_THROW_EXCEPTION(MakeFileSystemError(path, ::GetLastError()));
        text.assign(units.data());
        break;
    }
    default:
        break;
    }
}

void WriteTxtFileFromBuffer(const std::wstring& path, const std::wstring& text,
                            FileEncoding encoding) {
    if (text.empty())
        BOOST_THROW_EXCEPTION(InvalidParameter());

    // Encoded before the file is created, so that a text that cannot be encoded
    // leaves an existing file as it was.
    std::string bytes;
    switch (encoding) {
    case FileEncoding::Ansi:
        if (!StringTools::TryConvertToAnsi(text, bytes))
            BOOST_THROW_EXCEPTION(EncodingError());
        break;
    case FileEncoding::Utf8:
        if (!StringTools::TryConvertToUtf8(text, bytes))
            BOOST_THROW_EXCEPTION(EncodingError());
        break;
    case FileEncoding::Utf16:
        bytes.assign(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
        break;
    default:
        break;
    }

    // The file must be one that may be replaced: the same open as a plain
    // rewrite would make reports a locked file or a folder before anything is
    // written. A missing file is simply created.
    bool existed = false;
    {
        FileHandle existing(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = existing ? static_cast<DWORD>(NO_ERROR) : ::GetLastError();
        if (!existing && error != ERROR_FILE_NOT_FOUND)
            BOOST_THROW_EXCEPTION(MakeFileSystemError(path, error));
        existed = static_cast<bool>(existing);
    }
    // The replacement takes full paths only, and the new and the backup file
    // must lie on the file's own volume: beside it.
    std::wstring fullPath = path;
    if (!Detail::MakeFullPath(fullPath))
        BOOST_THROW_EXCEPTION(MakeFileSystemError(path, ::GetLastError()));

    // The new text goes to a file of its own beside the old one, which it
    // replaces only once it is complete: a full disk or a refused replacement
    // leaves the old file as it was and no cut text anywhere.
    std::wstring tempPath;
    DWORD error = NO_ERROR;
    {
        FileHandle file = CreateSiblingTempFile(path, fullPath, tempPath);
        DWORD written = 0;
        if (!bytes.empty() &&
            !::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            error = ::GetLastError();
        else if (written != bytes.size())
            error = ERROR_HANDLE_DISK_FULL;
    }
    if (error == NO_ERROR && !existed && !::MoveFileExW(tempPath.c_str(), fullPath.c_str(), 0)) {
        error = ::GetLastError();
        // Created by someone else meanwhile: it is replaced like any existing file.
        existed = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
        if (existed)
            error = NO_ERROR;
    }
    if (error == NO_ERROR && existed)
        error = ReplaceKeepingTheOldFile(fullPath, tempPath);
    if (error != NO_ERROR) {
        ::DeleteFileW(tempPath.c_str());
        BOOST_THROW_EXCEPTION(MakeFileSystemError(path, error));
    }
}

}  // namespace FileTools
}  // namespace Tools
