#include "tools/DirectoryCreation.h"

#include <windows.h>

#include <locale>

#include <boost/algorithm/string/predicate.hpp>

#include "tools/Existence.h"
#include "tools/PathSyntax.h"

namespace Tools {
namespace FileTools {

namespace Detail {

bool CreateSingleDirectory(const std::wstring& path) {
    if (::CreateDirectoryW(path.c_str(), nullptr))
        return true;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

bool CreateDirectoriesAfterPrefix(const std::wstring& full, const std::wstring& prefix) {
    if (!boost::algorithm::istarts_with(full, prefix, std::locale()))
        return false;
    for (std::size_t i = prefix.size() + 3; i < full.size(); ++i) {
        if (full[i] == L'\\' && !CreateSingleDirectory(full.substr(0, i)))
            return false;
    }
    if (!CreateSingleDirectory(full))
        return false;
    // The last level may have been a file of that name: then there is no folder.
    if (!DirectoryExists(full)) {
        ::SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    return true;
}

}  // namespace Detail

namespace {

bool IsLongDrivePath(const std::wstring& full) {
    const std::size_t n = Detail::LongPathPrefix.size();
    return HasLongPathPrefix(full) && !HasLongUncPrefix(full) && full.size() >= n + 2 &&
           std::isalpha(full[n], std::locale()) && full[n + 1] == L':' &&
           (full.size() == n + 2 || full[n + 2] == L'\\');
}

// "\\?\UNC\server\share\" up to and including the backslash after the share, or
// npos when the share is not followed by a folder.
std::size_t UncFolderStart(const std::wstring& full) {
    const std::size_t server = Detail::LongUncPrefix.size();
    const std::size_t afterServer = full.find(L'\\', server);
    if (afterServer == std::wstring::npos || afterServer == server)
        return std::wstring::npos;
    const std::size_t afterShare = full.find(L'\\', afterServer + 1);
    if (afterShare == std::wstring::npos || afterShare == afterServer + 1)
        return std::wstring::npos;
    return afterShare + 1;
}

// Server and share cannot be made: they must be there, and the levels below them
// are made outermost first.
bool CreateUncDirectories(const std::wstring& full) {
    const std::size_t start = UncFolderStart(full);
    if (start == std::wstring::npos)
        return DirectoryExists(full);
    if (!DirectoryExists(full.substr(0, start - 1)))
        return false;
    for (std::size_t i = start; i < full.size(); ++i) {
        if (full[i] == L'\\' && !Detail::CreateSingleDirectory(full.substr(0, i)))
            return false;
    }
    if (!Detail::CreateSingleDirectory(full))
        return false;
    if (!DirectoryExists(full)) {
        ::SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    return true;
}

}  // namespace

bool CreateDirectories(const std::wstring& path) {
    std::wstring full = GetFullLongPath(path);
    if (full.empty())
        return false;
    // A trailing backslash names the same folder; it would make the last level
    // an empty component.
    while (full.size() > Detail::LongPathPrefix.size() + 3 && full.back() == L'\\')
        full.pop_back();
    if (HasLongUncPrefix(full))
        return CreateUncDirectories(full);
    if (IsLongDrivePath(full))
        return Detail::CreateDirectoriesAfterPrefix(full, Detail::LongPathPrefix);
    ::SetLastError(ERROR_BAD_PATHNAME);
    return false;
}

bool CreateDirectories(const wchar_t* path) {
    if (!path)
        return false;
    return CreateDirectories(std::wstring(path));
}

}  // namespace FileTools
}  // namespace Tools
