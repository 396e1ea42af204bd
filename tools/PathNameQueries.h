#pragma once
// The long and the short (8.3) form of an existing path, and a narrow form of a
// path for interfaces that take only ANSI paths.
#include <windows.h>

#include <string>

namespace Tools {
namespace FileTools {

// 0 and out = the form asked for, without a long-path prefix; otherwise the
// Win32 error code, out unchanged.
DWORD QueryLongPathName(const std::wstring& path, std::wstring& out);
DWORD QueryShortPathName(const std::wstring& path, std::wstring& out);
// The short form, or the empty text (the reason is then in the last-error value).
std::wstring GetShortPath(const std::wstring& path);
// The short form in the ANSI code page, so that it names the same file where the
// volume has short names. Throws FileSystemError when the short form cannot be
// had, EncodingError when the code page cannot represent it exactly.
std::string ConvertUnicodePathToNarrowCString(const std::wstring& path);

namespace Detail {

// The path in the ANSI code page; false when a character has no exact
// counterpart there. A best-fit stand-in would name another file: U+FF0F
// becomes '/', U+FF0E U+FF0E '..'.
bool TryConvertPathToAnsi(const std::wstring& path, std::string& out);

}  // namespace Detail

}  // namespace FileTools
}  // namespace Tools
