#include "tools/PathNameQueries.h"

#include <vector>

#include "tools/FileToolsError.h"
#include "tools/FileToolsErrorInfo.h"
#include "tools/PathSyntax.h"
#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {

namespace {

typedef DWORD(WINAPI* PathNameQuery)(LPCWSTR, LPWSTR, DWORD);

DWORD QueryPathName(PathNameQuery query, const std::wstring& path, std::wstring& out) {
    const std::wstring longPath = ToLongPath(path);
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD result = query(longPath.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    // A result above the buffer's size is the size needed, terminator included;
    // the path may have grown between the calls.
    while (result > buffer.size()) {
        buffer.assign(result, L'\0');
        result = query(longPath.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    }
    if (result == 0)
        return ::GetLastError();
    out = RemoveLongPathPrefix(std::wstring(buffer.data(), result));
    return 0;
}

}  // namespace

DWORD QueryLongPathName(const std::wstring& path, std::wstring& out) {
    return QueryPathName(&::GetLongPathNameW, path, out);
}

DWORD QueryShortPathName(const std::wstring& path, std::wstring& out) {
    return QueryPathName(&::GetShortPathNameW, path, out);
}

std::wstring GetShortPath(const std::wstring& path) {
    ::SetLastError(ERROR_SUCCESS);
    std::wstring shortPath;
    QueryShortPathName(path, shortPath);
    return shortPath;
}

std::string ConvertUnicodePathToNarrowCString(const std::wstring& path) {
    std::wstring shortPath;
    const DWORD code = QueryShortPathName(path, shortPath);
    if (code != 0) {
        FileSystemError e;
        e << Detail::MakeOSErrorInfo(code) << ErrorInfo::PathInfo(path);
        BOOST_THROW_EXCEPTION(e);
    }
    std::string narrow;
    if (!StringTools::TryConvertToAnsi(shortPath, narrow)) {
        EncodingError e;
        BOOST_THROW_EXCEPTION(e);
    }
    return narrow;
}

}  // namespace FileTools
}  // namespace Tools
