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

namespace Detail {

bool TryConvertPathToAnsi(const std::wstring& path, std::string& out) {
    if (path.empty()) {
        out.clear();
        return true;
    }
    const UINT codePage = ::GetACP();
    // The UTF code pages take neither flag nor the used-default output; they
    // represent every valid text exactly. A lone surrogate has no UTF-8 form:
    // the system would put U+FFFD in its place, naming another file. It is
    // looked for here, as the flag that makes the system refuse it is
    // rejected for every text before Vista.
    const bool utf = codePage == CP_UTF8 || codePage == CP_UTF7;
    if (codePage == CP_UTF8 && StringTools::Detail::HasLoneSurrogate(path.data(), path.size()))
        return false;
    const DWORD flags = utf ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const usedDefaultOut = utf ? nullptr : &usedDefault;
    const int length = static_cast<int>(path.size());
    const int size = ::WideCharToMultiByte(codePage, flags, path.data(), length, nullptr, 0, nullptr, usedDefaultOut);
    if (size <= 0 || usedDefault)
        return false;
    std::string narrow(static_cast<std::size_t>(size), '\0');
    if (::WideCharToMultiByte(codePage, flags, path.data(), length, &narrow[0], size, nullptr, usedDefaultOut) !=
            size ||
        usedDefault)
        return false;
    out.swap(narrow);
    return true;
}

}  // namespace Detail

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
    if (!Detail::TryConvertPathToAnsi(shortPath, narrow)) {
        EncodingError e;
        BOOST_THROW_EXCEPTION(e);
    }
    return narrow;
}

}  // namespace FileTools
}  // namespace Tools
