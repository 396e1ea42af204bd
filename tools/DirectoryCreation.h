#pragma once
// Creating a folder together with every missing folder above it.
#include <string>

namespace Tools {
namespace FileTools {

// True when the folder and all its parents exist afterwards (also when they all
// existed already). Levels made before a failure stay; the reason of a failure
// is left in the thread's last-error value. A null pointer answers false.
bool CreateDirectories(const std::wstring& path);
bool CreateDirectories(const wchar_t* path);

namespace Detail {

// True when the folder was made or something of that name exists already (the
// next level down then fails if that is a file).
bool CreateSingleDirectory(const std::wstring& path);
// Makes every level of full after prefix plus a drive root, outermost first.
bool CreateDirectoriesAfterPrefix(const std::wstring& full, const std::wstring& prefix);

}  // namespace Detail
}  // namespace FileTools
}  // namespace Tools
