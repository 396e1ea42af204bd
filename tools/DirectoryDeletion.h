#pragma once
// Deleting folders together with everything in them.
#include <windows.h>

#include <string>

namespace Tools {
namespace FileTools {

// Deletes the folder's entries depth-first, then the folder. Stops with false at
// the first entry that cannot be deleted (a read-only file, for instance); what
// was deleted before stays deleted. A link to a folder (junction, symbolic link,
// mount point: a reparse point whose tag names another object, or whose tag the
// system does not report), the folder itself or an entry, is removed as a link
// and never entered; nothing in its target is touched. Where the system opens
// the target in place of the link, the link stays and the answer is false. A
// folder with another kind of reparse point is deleted as any folder. The path
// is handed to the system as given.
bool DeleteDirectoryTree(const std::wstring& folder);
// DeleteDirectoryTree on the full long form of the folder; false when the path
// cannot be resolved.
bool DeleteDirectory(const std::wstring& folder);
// Deletes the file or folder tree through the shell, silently and without the
// recycle bin; trailing separators and trailing NULs are ignored. Answers the
// shell's result, 0 on success. Refused with ERROR_ACCESS_DENIED, deleting
// nothing: a drive letter and colon alone or a text on a drive that resolves
// like it ('Q:.', 'Q: '), a root, a path that resolves to a root, a path with
// '*' or '?' (the shell's patterns; the '?' of a leading "\\?\" excepted), and
// a text that goes on after a NUL (the shell would read a second entry).
int ShellDelete(const std::wstring& path);

namespace Detail {

// Deletes one entry of a folder search of folder; "." and ".." answer true.
bool DeleteFoundEntry(const std::wstring& folder, const WIN32_FIND_DATAW& entry);

}  // namespace Detail
}  // namespace FileTools
}  // namespace Tools
