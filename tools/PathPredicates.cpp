/*
 * Each test is plain text comparison, and the prefix tests compare lengths first, so equal texts
 * never count as prefixes of one another.
 */
#include "tools/PathPredicates.h"

#include "tools/PathSyntax.h"
#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {

namespace {

bool BeginsWithNoCase(const std::wstring& text, const std::wstring& start) {
    return StringTools::FindNoCase(text, start, 0) == 0;
}

}  // namespace

// The parent is computed once here, not per candidate; it is empty for a root such as 'C:\', and
// 'C:\a' yields 'C:' without a backslash.
IsParentOf::IsParentOf(const std::wstring& path) : m_path(path), m_parent(GetParentPath(path)) {}

bool IsParentOf::operator()(const std::wstring& candidate) const {
    return StringTools::EqualNoCase(candidate, m_parent);
}

bool IsPrefixOf::operator()(const std::wstring& candidate) const {
    return candidate.size() < m_path.size() && BeginsWithNoCase(m_path, candidate);
}

bool HasPrefix::operator()(const std::wstring& candidate) const {
    return candidate.size() > m_path.size() && BeginsWithNoCase(candidate, m_path);
}

bool EqualsNoCase::operator()(const std::wstring& candidate) const {
    return StringTools::EqualNoCase(candidate, m_path);
}

}  // namespace FileTools
}  // namespace Tools
