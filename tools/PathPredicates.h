#pragma once
// Function objects for searching lists of paths, comparing without regard to
// case (letters A to Z folded). They compare plain text, not components:
// 'C:\ab' begins with 'C:\a'.
#include <string>

namespace Tools {
namespace FileTools {

// True for the parent of the path.
class IsParentOf {
public:
    explicit IsParentOf(const std::wstring& path);
    bool operator()(const std::wstring& candidate) const;

private:
    std::wstring m_path;
    std::wstring m_parent;
};

// True for a candidate shorter than the path that the path begins with.
class IsPrefixOf {
public:
    explicit IsPrefixOf(const std::wstring& path) : m_path(path) {}
    bool operator()(const std::wstring& candidate) const;

private:
    std::wstring m_path;
};

// True for a candidate longer than the path that begins with it.
class HasPrefix {
public:
    explicit HasPrefix(const std::wstring& path) : m_path(path) {}
    bool operator()(const std::wstring& candidate) const;

private:
    std::wstring m_path;
};

// True for a candidate equal to the path.
class EqualsNoCase {
public:
    explicit EqualsNoCase(const std::wstring& path) : m_path(path) {}
    bool operator()(const std::wstring& candidate) const;

private:
    std::wstring m_path;
};

}  // namespace FileTools
}  // namespace Tools
