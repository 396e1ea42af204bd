#include "tools/TextFiles.h"

#include <windows.h>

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

}  // namespace

void ReadTxtFileToBuffer(const std::wstring& path, std::wstring& text, FileEncoding encoding) {
    FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        BOOST_THROW_EXCEPTION(MakeFileSystemError(path, ::GetLastError()));

    DWORD high = 0;
    const DWORD size = ::GetFileSize(file.Get(), &high);
    const DWORD sizeError = ::GetLastError();
    // INVALID_FILE_SIZE is also the low half of a real size; such files are
    // refused along with every file whose size needs the high half.
    if (size == INVALID_FILE_SIZE || high != 0)
        BOOST_THROW_EXCEPTION(MakeFileSystemError(path, sizeError));

    switch (encoding) {
    case FileEncoding::Utf8:
    case FileEncoding::Ansi: {
        std::vector<char> bytes(size, 0);
        DWORD read = 0;
        if (!::ReadFile(file.Get(), bytes.data(), size, &read, nullptr))
            BOOST_THROW_EXCEPTION(MakeFileSystemError(path, ::GetLastError()));
        const std::string narrow(bytes.begin(), bytes.end());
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
        std::vector<wchar_t> units(static_cast<std::size_t>(size) + 1, 0);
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

    FileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        BOOST_THROW_EXCEPTION(MakeFileSystemError(path, ::GetLastError()));
    if (bytes.empty())
        return;
    DWORD written = 0;
    if (!::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        BOOST_THROW_EXCEPTION(MakeFileSystemError(path, ::GetLastError()));
}

}  // namespace FileTools
}  // namespace Tools
