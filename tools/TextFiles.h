#pragma once
// Whole text files read into and written from a wide string, in UTF-8, UTF-16
// little-endian or the ANSI code page. No byte-order mark is written or skipped,
// line ends are left as they are. Failures throw the file utilities' exceptions.
#include <string>

#include "tools/FileToolsError.h"
#include "tools/FileToolsErrorInfo.h"

namespace Tools {
namespace FileTools {

enum class FileEncoding { Utf8 = 0, Utf16 = 1, Ansi = 2 };

// Replaces text by the decoded contents of the file; text is changed only by a
// successful decode. Throws FileSystemError (open, size, read; files of 4 GiB - 1
// bytes and more are refused with ERROR_FILE_TOO_LARGE), EncodingError, or
// std::bad_alloc for a size this process cannot hold. An unknown encoding reads
// nothing.
void ReadTxtFileToBuffer(const std::wstring& path, std::wstring& text, FileEncoding encoding);

// Replaces the file by the encoded text. The text is written to a new file
// beside it, which takes the old one's place only when every byte is written:
// a failed or short write (ERROR_HANDLE_DISK_FULL) or a refused replacement
// leaves the old file as it was and nothing beside it. An existing file is
// replaced with ReplaceFileW, so it keeps its security, attributes,
// encryption, compression, creation time, short name and streams; the file is
// a new one all the same, so other hard-link names of the old file keep the
// old text. A file that another opener holds without sharing writing is
// refused before anything is written (ERROR_SHARING_VIOLATION), and one held
// without sharing deletion cannot be replaced. Throws InvalidParameter for an
// empty text, EncodingError (before the file is touched) or FileSystemError.
// The UTF-8 and ANSI forms end at the text's first NUL; an unknown encoding
// writes an empty file.
void WriteTxtFileFromBuffer(const std::wstring& path, const std::wstring& text,
                            FileEncoding encoding);

}  // namespace FileTools
}  // namespace Tools
