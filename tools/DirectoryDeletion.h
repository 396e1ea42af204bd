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
// recycle bin. Answers the shell's result, 0 on success, with these exceptions.
// The shell gets the full path as the system reads the text (Detail::
// MakeFullPath; trailing NULs and separators ignored), without a "\\?\" or
// "\\.\" prefix, which the shell does not take: "\\?\X:\..." is read as
// 'X:\...', "\\?\UNC\server\..." as '\\server\...', and '.' and '..' after
// the prefix are resolved ('\\?\Q:\a\..\b' deletes 'Q:\b').
// Refused with ERROR_ACCESS_DENIED, deleting nothing:
// - a drive letter and colon alone or a text on a drive that resolves like it
//   ('Q:.', 'Q: '), a root, a path that resolves to a root;
// - a path with '*' or '?' (the shell's patterns; the '?' of a leading "\\?\"
//   excepted), and a text that goes on after a NUL (a second entry);
// - any other prefixed form (GLOBALROOT, "Volume{...}", devices, a device name
//   such as 'nul' that the full path turns into one), and after a prefix a
//   forward slash or a name that the full path would change ('x.');
// - a full path with a component that the shell misreads: one that begins
//   with two dots ('...', '..other', which it reads as a step up), ends with a
//   dot or a space, holds a character that no name holds, or is a device name;
// - a folder that is itself a folder link, or whose tree holds, at any depth,
//   a folder link (by DeleteDirectoryTree's rule; links are not entered) or
//   an entry with a name as above, or that cannot be listed entirely. The
//   shell would walk into the link's target or delete a sibling of such an
//   entry. Such trees go through DeleteDirectory, which removes links as links
//   and never enters them.
// A full path that does not fit in MAX_PATH characters with its NUL (the
// shell takes no longer one), the path's own or that of any entry of its
// tree, answers ERROR_FILENAME_EXCED_RANGE: the shell would walk the current
// folder in place of such an entry. Such trees go through DeleteDirectory
// too. (Of a tree with several refused entries, the first that the look
// through the tree meets gives the code.) A text that cannot be read as a
// full path answers ERROR_INVALID_NAME, and a path whose attributes cannot be
// read for a reason other than its absence that reason; nothing is deleted
// then. When the shell answers 0 but afterwards the path
// is still found (or its absence cannot be told), the answer is
// ERROR_FILE_EXISTS: 0 means the path is gone. What the shell deletes is
// looked at before it runs, not locked.
int ShellDelete(const std::wstring& path);

namespace Detail {

// Deletes one entry of a folder search of folder; "." and ".." answer true.
bool DeleteFoundEntry(const std::wstring& folder, const WIN32_FIND_DATAW& entry);

}  // namespace Detail
}  // namespace FileTools
}  // namespace Tools
