#pragma once
// Moving a file into a folder tree that is created on demand.
#include <windows.h>

#include <string>

namespace Tools {
namespace FileTools {

// Moves source to destination (flags as for MoveFileExW), first creating the
// destination's missing folders. Answers 0 or the Win32 error code of the failed
// step. When a folder level cannot be made, the levels made before it stay.
// When the move fails, the levels made by this call are removed again,
// innermost first and each only while it is empty; a folder that was there
// before, or that another caller made or filled meanwhile, is never touched. A
// destination without a folder part is moved into the current folder.
DWORD MoveFileCreatingFolders(const std::wstring& source, const std::wstring& destination, DWORD flags);

namespace Detail {

// The outermost folder on the path that does not exist: the path itself when its
// parent exists.
std::wstring GetTopmostMissingDirectory(const std::wstring& path);

}  // namespace Detail
}  // namespace FileTools
}  // namespace Tools
