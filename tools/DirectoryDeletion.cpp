#include "tools/DirectoryDeletion.h"

#include <shellapi.h>

#include <vector>

#include "tools/FileNameCheck.h"
#include "tools/Handles.h"
#include "tools/PathSyntax.h"
#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {

namespace {

typedef BOOL(WINAPI* SetFileInformationByHandleFunction)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);

// Present from Vista on.
SetFileInformationByHandleFunction FindSetFileInformationByHandle() {
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<SetFileInformationByHandleFunction>(reinterpret_cast<void (*)()>(
                        ::GetProcAddress(kernel, "SetFileInformationByHandle")))
                  : nullptr;
}

// Removes a link (junction, symbolic link, mount point) itself, never anything
// in its target. The handle opened on the link must really be the link: a system
// that follows the link all the same (Wine, with a link made on the host) hands
// out the target, and deleting through that handle or by name would remove the
// target. Then nothing is removed and the answer is false.
bool RemoveLink(const std::wstring& path) {
    FileHandle link(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!link.IsValid())
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(link.Get(), &info))
        return false;
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        ::SetLastError(ERROR_NOT_A_REPARSE_POINT);
        return false;
    }
    static const SetFileInformationByHandleFunction setInformation = FindSetFileInformationByHandle();
    if (setInformation) {
        FILE_DISPOSITION_INFO disposition = {TRUE};
        return setInformation(link.Get(), FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
    }
    // Before Vista these remove a link itself, as the system reads the link.
    return ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? ::RemoveDirectoryW(path.c_str())
                                                                : ::DeleteFileW(path.c_str())) != FALSE;
}

// Trailing separators removed down to the root, a long prefix kept.
std::wstring WithoutTrailingSeparators(const std::wstring& path) {
    const std::wstring ordinary = RemoveLongPathPrefix(path);
    const std::wstring::size_type rootLength = path.size() - ordinary.size() + GetRootName(ordinary).size();
    std::wstring out(path);
    while (out.size() > rootLength && Detail::IsSlash(out.back()))
        out.pop_back();
    return out;
}

bool IsDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// The text, without trailing separators, is a drive letter and colon, a UNC
// server or share (also after "\\?\UNC\" or "\\.\UNC\"), or nothing at all;
// or, after a "\\?\" or "\\.\" prefix, a single component (a drive, a volume
// such as "Volume{...}").
bool IsRootText(const std::wstring& path) {
    std::wstring text(path);
    while (!text.empty() && Detail::IsSlash(text.back()))
        text.pop_back();
    if (HasLongUncPrefix(text)) {
        text = RemoveLongPathPrefix(text);
    } else if (StringTools::StartsWithNoCase(text, L"\\\\.\\UNC\\")) {
        text = Detail::UncPrefix + text.substr(Detail::LongUncPrefix.size());
    } else if (HasDevicePrefix(text)) {
        text.erase(0, Detail::LongPathPrefix.size());
        return text.find_first_of(L"\\/") == std::wstring::npos;
    }
    if (text.empty())
        return true;
    if (text.size() == 2 && IsDriveLetter(text[0]) && text[1] == L':')
        return true;
    if (text.size() > 2 && Detail::IsSlash(text[0]) && Detail::IsSlash(text[1])) {
        const std::wstring::size_type afterServer = text.find_first_of(L"\\/", 2);
        return afterServer == std::wstring::npos || text.find_first_of(L"\\/", afterServer + 1) == std::wstring::npos;
    }
    return false;
}

// A text on a drive without a separator after the colon ('Q:.', 'Q: ',
// 'Q:sub\..') that the system resolves to the drive's current folder, as it
// resolves the bare 'Q:'.
bool NamesCurrentFolderOfDrive(const std::wstring& path) {
    if (path.size() < 3 || !IsDriveLetter(path[0]) || path[1] != L':' || Detail::IsSlash(path[2]))
        return false;
    std::wstring full(path), current(path, 0, 2);
    if (!Detail::MakeFullPath(full) || !Detail::MakeFullPath(current))
        return false;
    while (!full.empty() && Detail::IsSlash(full.back()))
        full.pop_back();
    while (!current.empty() && Detail::IsSlash(current.back()))
        current.pop_back();
    return StringTools::EqualNoCase(full, current);
}

// The shell takes '*' and '?' as patterns wherever they stand; no name holds
// them. The '?' of a leading "\\?\" is the long-path prefix, not a pattern.
bool HasPattern(const std::wstring& path) {
    const std::wstring::size_type from = HasLongPathPrefix(path) ? Detail::LongPathPrefix.size() : 0;
    return path.find_first_of(L"*?", from) != std::wstring::npos;
}

// A folder entry that the delete removes as a link and never enters: a reparse
// point whose tag names another object (junction, symbolic link, mount point).
// A folder with another reparse point (a placeholder of a cloud-files or a
// deduplication filter) holds its own content and is deleted as a folder. A tag
// of 0 is no tag that a reparse point can carry: the system did not tell (Wine
// answers so for its links), and the entry counts as a link.
bool IsFolderLink(DWORD attributes, DWORD reparseTag) {
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    return reparseTag == 0 || IsReparseTagNameSurrogate(reparseTag);
}

// The reparse tag of the folder itself, as its parent's listing reports it;
// 0 when it cannot be read.
DWORD ReparseTagOf(const std::wstring& path) {
    WIN32_FIND_DATAW entry;
    FindHandle search(::FindFirstFileW(path.c_str(), &entry));
    if (!search.IsValid() || !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return 0;
    return entry.dwReserved0;
}

// The path (without trailing separators), with the attributes read from it, is
// itself a folder link.
bool IsFolderLinkItself(const std::wstring& path, DWORD attributes) {
    const DWORD reparseFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & reparseFolder) == reparseFolder &&
           IsFolderLink(attributes, ReparseTagOf(path));
}

// One search over the folder's entries ("." and ".." included), in the order
// the file system lists them. visit(entry) answering false ends the walk with
// false, as does a search that cannot start or that fails before its end. At
// the end the walk answers atEnd(), called while the search is still open.
template <class Visit, class AtEnd>
bool WalkFolder(const std::wstring& folder, Visit visit, AtEnd atEnd) {
    WIN32_FIND_DATAW entry;
    FindHandle search(::FindFirstFileW((folder + L"\\*.*").c_str(), &entry));
    if (!search.IsValid())
        return false;
    for (;;) {
        if (!visit(entry))
            return false;
        if (!::FindNextFileW(search.Get(), &entry))
            break;
    }
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        return false;
    return atEnd();
}

// A name that the shell does not take for the entry it names (measured under
// Wine): one that begins with two dots ('...', '..other') it reads as a step
// up; a separator inside a name (possible on a Linux-side volume) as a further
// level, '..' included; '*' and '?' as patterns. Names that a Windows name
// cannot be (the other illegal characters, a trailing dot or space, a device
// name such as 'nul' or 'con.txt') it reads as another entry or as a device.
bool ShellMisreadsName(const std::wstring& name) {
    if (name.empty() || name.back() == L'.' || name.back() == L' ')
        return true;
    if (name.size() >= 2 && name[0] == L'.' && name[1] == L'.')
        return true;
    for (wchar_t c : name) {
        if (!IsLegalFileNameChar(c))
            return true;
    }
    // The system reads the part before the first dot, trailing spaces
    // dropped: 'con.tar.gz' and 'nul .txt' are devices.
    std::wstring device = name.substr(0, name.find(L'.'));
    while (!device.empty() && device.back() == L' ')
        device.pop_back();
    return IsReservedDeviceName(device);
}

// The components after the root ('X:\', or the two backslashes before a
// server), empty ones left out.
std::vector<std::wstring> ComponentsAfterRoot(const std::wstring& path) {
    std::vector<std::wstring> components;
    std::wstring::size_type start = GetRootName(path).size();
    while (start <= path.size()) {
        std::wstring::size_type end = path.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = path.size();
        if (end > start)
            components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

// A full path that does not fit in MAX_PATH characters with its NUL. The shell
// takes no longer one; below a folder it builds such an entry's path as the
// empty text and walks the current folder in its place (measured under Wine).
bool TooLongForTheShell(const std::wstring& full) {
    return full.size() >= MAX_PATH;
}

// 0 when the shell may walk the folder, a full path that fits the shell: no
// entry at any depth has a name that the shell misreads, none is a folder link
// (which is not entered), and every folder of the tree could be listed to its
// end; otherwise ERROR_ACCESS_DENIED. An entry whose full path is too long for
// the shell gives ERROR_FILENAME_EXCED_RANGE and ends the walk there, so that
// the walk goes no deeper than such paths allow.
DWORD ShellMayWalk(const std::wstring& folder) {
    DWORD refusal = ERROR_ACCESS_DENIED;
    const bool mayWalk = WalkFolder(
        folder,
        [&folder, &refusal](const WIN32_FIND_DATAW& entry) {
            const std::wstring name(entry.cFileName);
            if (name == L"." || name == L"..")
                return true;
            if (ShellMisreadsName(name))
                return false;
            const std::wstring full = folder + L"\\" + name;
            if (TooLongForTheShell(full)) {
                refusal = ERROR_FILENAME_EXCED_RANGE;
                return false;
            }
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                return true;
            if (IsFolderLink(entry.dwFileAttributes, entry.dwReserved0))
                return false;
            const DWORD inner = ShellMayWalk(full);
            if (inner != 0)
                refusal = inner;
            return inner == 0;
        },
        [] { return true; });
    return mayWalk ? 0 : refusal;
}

// A "\\?\" or "\\.\" prefix taken off: '\\?\X:\...' gives 'X:\...', and
// '\\?\UNC\server\...' two backslashes and 'server\...'. False for any other
// prefixed form (a volume, a device, GLOBALROOT), and for a name after the
// prefix, which takes names literally, that its full path would not keep or
// that the shell misreads ('x.', '...'; '.' and '..' are resolved).
bool RemoveDevicePrefix(std::wstring& text) {
    if (!HasDevicePrefix(text))
        return true;
    std::wstring rest = text.substr(Detail::LongPathPrefix.size());
    if (rest.find(L'/') != std::wstring::npos)
        return false;  // no separator after the prefix
    if (StringTools::StartsWithNoCase(rest, L"UNC\\"))
        rest = Detail::UncPrefix + rest.substr(4);
    else if (rest.size() < 2 || !IsDriveLetter(rest[0]) || rest[1] != L':' || (rest.size() > 2 && rest[2] != L'\\'))
        return false;
    for (const std::wstring& name : ComponentsAfterRoot(rest)) {
        if (name != Detail::CurrentDirName && name != Detail::ParentDirName && ShellMisreadsName(name))
            return false;
    }
    text = rest;
    return true;
}

}  // namespace

namespace Detail {

bool DeleteFoundEntry(const std::wstring& folder, const WIN32_FIND_DATAW& entry) {
    const std::wstring name(entry.cFileName);
    const std::wstring full = folder + L"\\" + name;
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return ::DeleteFileW(full.c_str()) != FALSE;
    if (name == L"." || name == L"..")
        return true;
    // A folder link goes by itself: walking into it would delete its target's
    // content. The search record carries the reparse tag.
    if (IsFolderLink(entry.dwFileAttributes, entry.dwReserved0))
        return RemoveLink(full);
    return DeleteDirectoryTree(full);
}

}  // namespace Detail

bool DeleteDirectoryTree(const std::wstring& folder) {
    if (folder.empty())
        return false;
    // A folder that is itself a link is removed as a link, never entered.
    const std::wstring self = WithoutTrailingSeparators(folder);
    if (IsFolderLinkItself(self, ::GetFileAttributesW(self.c_str())))
        return RemoveLink(self);
    return WalkFolder(
        folder, [&folder](const WIN32_FIND_DATAW& entry) { return Detail::DeleteFoundEntry(folder, entry); },
        [&folder] { return ::RemoveDirectoryW(folder.c_str()) != FALSE; });
}

bool DeleteDirectory(const std::wstring& folder) {
    const std::wstring full = GetFullLongPath(folder);
    if (full.empty())
        return false;
    // The full form keeps a trailing backslash, and the long form takes the
    // doubled one of the search pattern literally.
    return DeleteDirectoryTree(WithoutTrailingSeparators(full));
}

int ShellDelete(const std::wstring& path) {
    // The shell's list ends at two NULs: NULs at the end add nothing, and a
    // text that goes on after a NUL would be read as a further entry.
    std::wstring text(path);
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    if (text.find(L'\0') != std::wstring::npos || HasPattern(text))
        return ERROR_ACCESS_DENIED;
    // The shell takes no prefix and reads '.', '..' and dots otherwise than the
    // system does: it gets the full path, as the system reads it, that the
    // checks judged.
    // A drive letter and colon alone ('Q:' is the drive's current folder) or a
    // root as written ('Q:\', '\', a UNC share); a text that resolves to a root
    // ('Q:\a\..', 'Q:\ .') is caught on its full path below. The shell would
    // delete all on it.
    if (!RemoveDevicePrefix(text) || (!text.empty() && IsRootText(text)) || NamesCurrentFolderOfDrive(text))
        return ERROR_ACCESS_DENIED;
    std::wstring full(text);
    if (!Detail::MakeFullPath(full))
        return ERROR_INVALID_NAME;
    full = WithoutTrailingSeparators(full);
    // A device name ('nul') comes back with a device prefix.
    if (HasDevicePrefix(full) || IsRootText(full))
        return ERROR_ACCESS_DENIED;
    for (const std::wstring& name : ComponentsAfterRoot(full)) {
        if (ShellMisreadsName(name))
            return ERROR_ACCESS_DENIED;
    }
    if (TooLongForTheShell(full))
        return ERROR_FILENAME_EXCED_RANGE;

    // A folder goes to the shell only when the shell would delete just its tree.
    const DWORD attributes = ::GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return error != 0 ? static_cast<int>(error) : ERROR_ACCESS_DENIED;
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (IsFolderLinkItself(full, attributes))
            return ERROR_ACCESS_DENIED;
        const DWORD refusal = ShellMayWalk(full);
        if (refusal != 0)
            return static_cast<int>(refusal);
    }

    std::wstring list(full);
    list.push_back(L'\0');  // the shell's list form ends with a second NUL
    SHFILEOPSTRUCTW op = {};
    op.hwnd = nullptr;
    op.wFunc = FO_DELETE;
    op.pFrom = list.c_str();
    op.pTo = nullptr;
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    op.lpszProgressTitle = nullptr;
    const int result = ::SHFileOperationW(&op);
    if (result != 0)
        return result;
    // The shell answers 0 for some texts it did not delete.
    if (::GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return 0;
    }
    return ERROR_FILE_EXISTS;
}

}  // namespace FileTools
}  // namespace Tools
