/*
 * Splits a path into a root, which is copied unchanged, and components, which are repaired one at
 * a time and joined with single backslashes. The root length is determined first, since it decides
 * where repair begins, and a malformed drive part throws before any output is built. A component
 * is collected character by character and repaired when a separator or the end of the path closes
 * it.
 */
#include "tools/PathFixing.h"

#include <locale>

#include "tools/FileNameCheck.h"
#include "tools/FileToolsError.h"
#include "tools/FileToolsErrorInfo.h"
#include "tools/PathSyntax.h"
#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {
namespace Detail {

std::uint32_t GetPosAfterDriveName(const std::wstring& path, std::uint32_t index) {
    // Testing index first keeps the unsigned subtraction from wrapping.
    if (index >= path.size() || path.size() - index < 2) {
        FilePathNameError e;
        e << ErrorInfo::PathInfo(path);
        BOOST_THROW_EXCEPTION(e);
    }
    if (!std::isalpha(path[index], std::locale())) {
        FilePathNameError e;
        e << ErrorInfo::PathInfo(path);
        BOOST_THROW_EXCEPTION(e);
    }
    if (path[index + 1] != L':') {
        FilePathNameError e;
        e << ErrorInfo::PathInfo(path);
        BOOST_THROW_EXCEPTION(e);
    }
    return index + 2;
}

std::uint32_t GetPosAfterRoot(const std::wstring& path) {
    using StringTools::StartsWith;
    // Longer prefixes are tested before the shorter ones they begin with; taken as a plain UNC
    // path, "\\?\C:\a" would have its '?' replaced.
    if (StartsWith(path, LongUncPrefix))
        return static_cast<std::uint32_t>(LongUncPrefix.size());
    if (StartsWith(path, LongPathPrefix))
        return GetPosAfterDriveName(path, static_cast<std::uint32_t>(LongPathPrefix.size()));
    if (StartsWith(path, UncPrefix))
        return static_cast<std::uint32_t>(UncPrefix.size());
    if (StartsWith(path, BackSlash))
        return static_cast<std::uint32_t>(BackSlash.size());
    if (StartsWith(path, Slash) || StartsWith(path, ParentDirName) || StartsWith(path, CurrentDirName))
        return 0;
    if (path.size() > 1 && path[1] != L':')
        return 0;
    return GetPosAfterDriveName(path, 0);
}

void FixPathComponent(std::wstring& component) {
    StringTools::Trim(component);
    if (IsReservedDeviceName(component)) {
        component = L"-";
        return;
    }
    // Leaves "." and ".." alone, as they are steps in the path and not names; "abc." becomes
    // "abc-".
    if (component.size() > 1 && component != ParentDirName && !IsNotSpaceOrDot(component.back()))
        component.back() = L'-';
}

}  // namespace Detail

std::wstring FixPathErrors(const std::wstring& path) {
    const std::uint32_t rootLength = Detail::GetPosAfterRoot(path);
    std::wstring result = path.substr(0, rootLength);
    std::wstring component;
    std::size_t i = rootLength;
    while (i < path.size()) {
        const wchar_t ch = path[i];
        if (Detail::IsSlash(ch)) {
            Detail::FixPathComponent(component);
            result += component;
            // No backslash is added where one already ends the result, as after the root "\\" or a
            // component of white space alone. "C:/a//b?" becomes "C:\a\b-".
            if (result.empty() || result.back() != L'\\')
                result += L'\\';
            while (i < path.size() && Detail::IsSlash(path[i]))
                ++i;
            component.clear();
            continue;
        }
        component += IsLegalFileNameChar(ch) ? ch : L'-';
        ++i;
    }
    Detail::FixPathComponent(component);
    result += component;
    return result;
}

}  // namespace FileTools
}  // namespace Tools
