#include "tools/FileMoving.h"

#include "tools/DirectoryCreation.h"
#include "tools/DirectoryDeletion.h"
#include "tools/Existence.h"
#include "tools/PathSyntax.h"

namespace Tools {
namespace FileTools {

namespace Detail {

std::wstring GetTopmostMissingDirectory(const std::wstring& path) {
    std::wstring candidate = path;
    std::wstring parent = GetParentPath(candidate);
    while (!parent.empty() && !DirectoryExists(parent)) {
        candidate = parent;
        parent = GetParentPath(candidate);
    }
    return candidate;
}

}  // namespace Detail

DWORD MoveFileCreatingFolders(const std::wstring& source, const std::wstring& destination, DWORD flags) {
    const std::wstring folder = GetDirectoryName(destination);
    std::wstring created;
    if (!folder.empty() && !DirectoryExists(folder)) {
        // Only a folder that this call itself makes may be removed again: the
        // topmost missing one can still be there unseen (attributes unreadable).
        const std::wstring topmost = GetFullLongPath(Detail::GetTopmostMissingDirectory(destination));
        if (!topmost.empty() && ::CreateDirectoryW(topmost.c_str(), nullptr))
            created = RemoveLongPathPrefix(topmost);
        if (!CreateDirectories(folder))
            return ::GetLastError();
    }
    if (::MoveFileExW(ToLongPath(source).c_str(), ToLongPath(destination).c_str(), flags))
        return 0;
    const DWORD error = ::GetLastError();
    if (!created.empty())
        ShellDelete(created);
    return error;
}

}  // namespace FileTools
}  // namespace Tools
