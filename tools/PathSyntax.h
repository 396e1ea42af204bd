#pragma once
// Path syntax: questions about a path's form, splitting, joining and tidying,
// and conversion to and from the long-path forms ("\\?\", "\\?\UNC\").
// Pure text operations, except GetFullLongPath and Detail::MakeFullPath, which
// ask the operating system to resolve a path. Both '\' and '/' are read as
// separators; every separator inserted is a backslash. Nothing here throws
// beyond the string type's allocation failure.
#include <string>

namespace Tools {
namespace FileTools {

namespace Detail {

// Built at load, in this order; read-only afterwards.
extern const std::wstring LongPathPrefix;  // "\\?\"
extern const std::wstring LongUncPrefix;   // "\\?\UNC\"
extern const std::wstring UncPrefix;       // two backslashes
extern const std::wstring BackSlash;       // one backslash
extern const std::wstring Slash;           // "/"
extern const std::wstring ParentDirName;   // ".."
extern const std::wstring CurrentDirName;  // "."

// Backslash or forward slash.
bool IsSlash(wchar_t c);
// The last occurrence of c is the last position; true for an empty text.
bool EndsWithChar(const std::wstring& text, wchar_t c);
// The first character is c; false for an empty text.
bool StartsWithChar(const std::wstring& text, wchar_t c);
// Position of the last separator; npos when there is none or the path ends
// with a separator.
std::wstring::size_type FindLastSeparator(const std::wstring& path);
// Every run of separators replaced by one backslash (also at the start).
std::wstring CollapseSeparators(const std::wstring& path);
// A drive prefix ("C:"), or exactly one leading separator.
bool HasDriveOrRootSlash(const std::wstring& path);
// Replaces path by its full form (GetFullPathNameW); false leaves it unchanged.
bool MakeFullPath(std::wstring& path);
// Workers behind the public functions of the same names.
std::wstring ToLongPath(const std::wstring& path);
std::wstring RemoveLongPathPrefix(const std::wstring& path);

}  // namespace Detail

// "C:\" or "C:/" (as written), "C:", one backslash, two backslashes (UNC), or empty.
std::wstring GetRootName(const std::wstring& path);
// Drive prefix, exactly one leading separator, or a UNC path.
bool IsRooted(const std::wstring& path);
// The first two characters are backslashes.
bool IsUncPath(const std::wstring& path);
// False for two leading separators, "X:" plus a separator, or one leading
// separator; true otherwise ("C:x", "C:" and the empty text are relative).
bool IsRelativePath(const std::wstring& path);
// folder and name joined by exactly one separator; an empty name gives folder,
// an empty folder gives name without its one leading separator.
std::wstring AppendPath(const std::wstring& folder, const std::wstring& name);
// Text after the last separator (the whole path when there is none or the
// path ends with one).
std::wstring GetFileName(const std::wstring& path);
// Text before the last separator, or empty.
std::wstring GetDirectoryName(const std::wstring& path);
// The file name without its last extension.
std::wstring GetBaseName(const std::wstring& path);
// The file name's last extension without the dot, or empty.
std::wstring GetExtension(const std::wstring& path);
// Splits the whole text at its last dot (separators ignored). Without a dot,
// base gets the text and extension is left as it was.
void SplitNameAndExtension(const std::wstring& name, std::wstring& base, std::wstring& extension);
// The path without its last component; empty once only the root (or less) is
// left, and for a path ending with a separator. "C:\a" gives "C:".
std::wstring GetParentPath(const std::wstring& path);
// Backslashes only, no trailing backslash beyond the root.
std::wstring NormalizeDirectoryPath(const std::wstring& path);
// Text longer than maximum: its first and last (maximum - 3) / 2 characters
// around "..."; otherwise unchanged.
std::wstring AbbreviateMiddle(const std::wstring& text, unsigned maximum);
// Begins with "\\?\" (exact comparison).
bool HasLongPathPrefix(const std::wstring& path);
// Begins with "\\?\" or "\\.\" (exact comparison): the system takes the rest
// as an object name of its own (a drive, "UNC\...", a volume, a device).
bool HasDevicePrefix(const std::wstring& path);
// Begins with "\\?\UNC\", letters compared without regard to case.
bool HasLongUncPrefix(const std::wstring& path);
// Same answer as HasLongPathPrefix.
bool IsLongPath(const std::wstring& path);
// "\\?\" plus the drive path with its separator runs collapsed and tidied as
// the system tidies the ordinary form ("." and "..", trailing dots and spaces),
// so that both name the same object; relative, UNC and long paths come back
// unchanged.
std::wstring ToLongPath(const std::wstring& path);
// The ordinary form of a long path ("\\?\UNC\" becomes two backslashes);
// other paths unchanged.
std::wstring RemoveLongPathPrefix(const std::wstring& path);
// The path resolved by the operating system, in long form ("\\?\" or
// "\\?\UNC\"); a path already in a long form comes back unresolved; empty on
// failure (also for the empty text).
std::wstring GetFullLongPath(const std::wstring& path);

}  // namespace FileTools
}  // namespace Tools
