#include "tools/TextFiles.h"

#include <windows.h>

#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "tools/Handles.h"
#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {

namespace {

FileSystemError MakeFileSystemError(const std::wstring& path, DWORD code) {
    FileSystemError e;
    e << Detail::MakeOSErrorInfo(code) << ErrorInfo::PathInfo(path);
    return e;
}

// The folder part of a path, with its closing separator ("C:" for "C:x.txt",
// empty for a bare name), so that a name appended to it lies beside the file.
std::wstring FolderPrefix(const std::wstring& path) {
    const std::wstring::size_type separator = path.find_last_of(L"\\/");
    if (separator != std::wstring::npos)
        return path.substr(0, separator + 1);
    if (path.size() >= 2 && path[1] == L':')
        return path.substr(0, 2);
    return std::wstring();
}

// Creates a new, empty file beside path under a name of its own and returns
// its handle and name; throws FileSystemError (with path) when none can be made.
FileHandle CreateSiblingTempFile(const std::wstring& path, std::wstring& tempPath) {
    static std::atomic<unsigned long> counter(0);
    const std::wstring folder = FolderPrefix(path);
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
        unsigned long unique = (::GetCurrentProcessId() << 16) ^ ++counter;
        std::wstring name = L"~txt";
        for (int shift = 28; shift >= 0; shift -= 4)
            name += L"0123456789ABCDEF"[(unique >> shift) & 0xF];
        tempPath = folder + name + L".tmp";
        const HANDLE file = ::CreateFileW(tempPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return FileHandle(file);
        error = ::GetLastError();
    }
    BOOST_THROW_EXCEPTION(MakeFileSystemError(path, error));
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
    {
        FileHandle existing(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = existing ? static_cast<DWORD>(NO_ERROR) : ::GetLastError();
        if (!existing && error != ERROR_FILE_NOT_FOUND)
            BOOST_THROW_EXCEPTION(MakeFileSystemError(path, error));
    }

    // The new text goes to a file of its own beside the old one, which it
    // replaces only once it is complete: a full disk or a refused replacement
    // leaves the old file as it was and no cut text anywhere.
    std::wstring tempPath;
    DWORD error = NO_ERROR;
    {
        FileHandle file = CreateSiblingTempFile(path, tempPath);
        DWORD written = 0;
        if (!bytes.empty() &&
            !::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
            error = ::GetLastError();
        else if (written != bytes.size())
            error = ERROR_HANDLE_DISK_FULL;
    }
    if (error == NO_ERROR && !::MoveFileExW(tempPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        error = ::GetLastError();
    if (error != NO_ERROR) {
        ::DeleteFileW(tempPath.c_str());
        BOOST_THROW_EXCEPTION(MakeFileSystemError(path, error));
    }
}

}  // namespace FileTools
}  // namespace Tools
