#include "tools/FileMoving.h"

#include <vector>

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

namespace {

// Position of the first folder level of a full long path: after "\\?\X:\" (the
// root itself when nothing follows) or after "\\?\UNC\server\share\"; npos
// when there is none.
std::wstring::size_type FirstLevelStart(const std::wstring& full) {
    if (HasLongUncPrefix(full)) {
        const std::wstring::size_type server = Detail::LongUncPrefix.size();
        const std::wstring::size_type afterServer = full.find(L'\\', server);
        if (afterServer == std::wstring::npos || afterServer == server)
            return std::wstring::npos;
        const std::wstring::size_type afterShare = full.find(L'\\', afterServer + 1);
        if (afterShare == std::wstring::npos || afterShare == afterServer + 1 || afterShare + 1 >= full.size())
            return std::wstring::npos;
        return afterShare + 1;
    }
    const std::wstring::size_type n = Detail::LongPathPrefix.size();
    if (HasLongPathPrefix(full) && full.size() >= n + 3 && full[n + 1] == L':' && full[n + 2] == L'\\')
        return n + 3;
    return std::wstring::npos;
}

// Makes the missing levels of folder, outermost first, and records in created
// those that this call made (not those that someone else made meanwhile).
// Answers 0 or the error of the level that could not be made.
DWORD CreateMissingLevels(const std::wstring& folder, std::vector<std::wstring>& created) {
    std::wstring full = GetFullLongPath(folder);
    if (full.empty()) {
        const DWORD error = ::GetLastError();
        return error != 0 ? error : static_cast<DWORD>(ERROR_BAD_PATHNAME);
    }
    const std::wstring::size_type start = FirstLevelStart(full);
    if (start == std::wstring::npos)
        return HasLongUncPrefix(full) ? ERROR_BAD_NETPATH : ERROR_BAD_PATHNAME;
    while (full.size() > start && full.back() == L'\\')
        full.pop_back();
    for (std::wstring::size_type i = start; i <= full.size(); ++i) {
        if (i != full.size() && full[i] != L'\\')
            continue;
        const std::wstring level = full.substr(0, i);
        if (DirectoryExists(level))
            continue;
        if (::CreateDirectoryW(level.c_str(), nullptr)) {
            created.push_back(level);
            continue;
        }
        const DWORD error = ::GetLastError();
        // Made by another caller in between, or a file of that name, which the
        // next level or the last check below turns into a failure.
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return error;
    }
    return DirectoryExists(full) ? 0 : static_cast<DWORD>(ERROR_ALREADY_EXISTS);
}

// Removes the levels this call made, innermost first, each only while it is
// empty: whatever another caller put there meanwhile stays, with its folders.
void RemoveCreatedLevels(const std::vector<std::wstring>& created) {
    for (std::vector<std::wstring>::const_reverse_iterator level = created.rbegin(); level != created.rend();
         ++level) {
        if (!::RemoveDirectoryW(level->c_str()))
            return;
    }
}

}  // namespace

DWORD MoveFileCreatingFolders(const std::wstring& source, const std::wstring& destination, DWORD flags) {
    const std::wstring folder = GetDirectoryName(destination);
    std::vector<std::wstring> created;
    if (!folder.empty() && !DirectoryExists(folder)) {
        // A level that cannot be made ends the call; the levels made before it stay.
        const DWORD error = CreateMissingLevels(folder, created);
        if (error != 0)
            return error;
    }
    if (::MoveFileExW(ToLongPath(source).c_str(), ToLongPath(destination).c_str(), flags))
        return 0;
    const DWORD error = ::GetLastError();
    RemoveCreatedLevels(created);
    return error;
}

}  // namespace FileTools
}  // namespace Tools
