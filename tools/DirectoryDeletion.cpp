#include "tools/DirectoryDeletion.h"

#include <shellapi.h>

#include "tools/Handles.h"
#include "tools/PathSyntax.h"
#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {

namespace Detail {

bool DeleteFoundEntry(const std::wstring& folder, const WIN32_FIND_DATAW& entry) {
    const std::wstring name(entry.cFileName);
    const std::wstring full = folder + L"\\" + name;
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return ::DeleteFileW(full.c_str()) != FALSE;
    if (name == L"." || name == L"..")
        return true;
    // A folder link goes by itself: walking into it would delete its target's content.
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return ::RemoveDirectoryW(full.c_str()) != FALSE;
    return DeleteDirectoryTree(full);
}

}  // namespace Detail

bool DeleteDirectoryTree(const std::wstring& folder) {
    if (folder.empty())
        return false;
    WIN32_FIND_DATAW entry;
    FindHandle search(::FindFirstFileW((folder + L"\\*.*").c_str(), &entry));
    if (!search.IsValid())
        return false;
    for (;;) {
        if (!Detail::DeleteFoundEntry(folder, entry))
            return false;
        if (!::FindNextFileW(search.Get(), &entry))
            break;
    }
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        return false;
    return ::RemoveDirectoryW(folder.c_str()) != FALSE;
}

bool DeleteDirectory(const std::wstring& folder) {
    std::wstring full = GetFullLongPath(folder);
    if (full.empty())
        return false;
    // The full form keeps a trailing backslash, and the long form takes the
    // doubled one of the search pattern literally.
    while (full.size() > GetRootName(RemoveLongPathPrefix(full)).size() + Detail::LongPathPrefix.size() &&
           full.back() == L'\\')
        full.pop_back();
    return DeleteDirectoryTree(full);
}

int ShellDelete(const std::wstring& path) {
    std::wstring list(path);
    StringTools::TrimRight(list, L'/');
    StringTools::TrimRight(list, L'\\');
    list.push_back(L'\0');  // the shell's list form ends with a second NUL

    SHFILEOPSTRUCTW op = {};
    op.hwnd = nullptr;
    op.wFunc = FO_DELETE;
    op.pFrom = list.c_str();
    op.pTo = nullptr;
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    op.lpszProgressTitle = nullptr;
    return ::SHFileOperationW(&op);
}

}  // namespace FileTools
}  // namespace Tools
