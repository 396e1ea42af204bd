#include "tools/PathSyntax.h"

#include <windows.h>

#include <locale>
#include <vector>

#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {

namespace {

// A position beyond the end reads as a character that is neither a separator,
// a letter nor a colon.
wchar_t CharAt(const std::wstring& path, std::wstring::size_type i) {
    return i < path.size() ? path[i] : L'\0';
}

bool IsLetter(wchar_t c) {
    return c != L'\0' && std::isalpha(c, std::locale());
}

bool HasDrivePrefix(const std::wstring& path) {
    return IsLetter(CharAt(path, 0)) && CharAt(path, 1) == L':';
}

bool IsAllDots(const std::wstring& part) {
    return part.find_first_not_of(L'.') == std::wstring::npos;
}

// The long form is taken literally by the system, so it gets the tidying that
// the system gives the ordinary form: "." is dropped, ".." removes the
// component before it (never the root), a component followed by a separator
// loses one trailing dot, and the last component loses all trailing dots and
// spaces. A component of three or more dots is a name of its own and stays.
// path is a drive path whose separators are already single backslashes.
std::wstring NormalizeComponents(const std::wstring& path) {
    const std::wstring::size_type rootLength = 3;
    std::vector<std::wstring> parts;
    bool trailingSeparator = false;
    std::wstring::size_type start = rootLength;
    while (start < path.size()) {
        std::wstring::size_type end = path.find(L'\\', start);
        const bool last = end == std::wstring::npos;
        if (last)
            end = path.size();
        std::wstring part = path.substr(start, end - start);
        trailingSeparator = !last;
        if (part == L"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (part != L".") {
            if (!last && !IsAllDots(part) && part.back() == L'.')
                part.pop_back();
            parts.push_back(part);
        }
        start = end + 1;
    }
    // Without a trailing separator the last component that remains loses its
    // trailing dots and spaces, also when it came before a final "." or "..".
    if (!trailingSeparator && !parts.empty()) {
        std::wstring& lastPart = parts.back();
        const std::wstring::size_type keep = lastPart.find_last_not_of(L". ");
        lastPart.erase(keep == std::wstring::npos ? 0 : keep + 1);
    }
    std::wstring out = path.substr(0, rootLength);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0)
            out += L'\\';
        out += parts[i];
    }
    if (trailingSeparator && !parts.empty())
        out += L'\\';
    return out;
}

}  // namespace

namespace Detail {

// Defined together so that they are built in this order and destroyed in reverse.
const std::wstring LongPathPrefix(L"\\\\?\\");
const std::wstring LongUncPrefix(L"\\\\?\\UNC\\");
const std::wstring UncPrefix(L"\\\\");
const std::wstring BackSlash(L"\\");
const std::wstring Slash(L"/");
const std::wstring ParentDirName(L"..");
const std::wstring CurrentDirName(L".");


bool IsSlash(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool EndsWithChar(const std::wstring& text, wchar_t c) {
    return text.rfind(c) == text.size() - 1;
}

bool StartsWithChar(const std::wstring& text, wchar_t c) {
    return !text.empty() && text[0] == c;
}

std::wstring::size_type FindLastSeparator(const std::wstring& path) {
    if (EndsWithChar(path, L'\\') || EndsWithChar(path, L'/'))
        return std::wstring::npos;
    const std::wstring::size_type back = path.rfind(L'\\');
    const std::wstring::size_type fore = path.rfind(L'/');
    if (back == std::wstring::npos)
        return fore;
    if (fore == std::wstring::npos)
        return back;
    return back > fore ? back : fore;
}

std::wstring CollapseSeparators(const std::wstring& path) {
    std::wstring out;
    out.reserve(path.size());
    for (std::wstring::size_type i = 0; i < path.size(); ++i) {
        if (IsSlash(path[i])) {
            out += L'\\';
            while (i + 1 < path.size() && IsSlash(path[i + 1]))
                ++i;
        } else {
            out += path[i];
        }
    }
    return out;
}

bool HasDriveOrRootSlash(const std::wstring& path) {
    if (HasDrivePrefix(path))
        return true;
    return IsSlash(CharAt(path, 0)) && !IsSlash(CharAt(path, 1));
}

bool MakeFullPath(std::wstring& path) {
    DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    // The answer depends on the current folder, which another thread may change
    // between the two calls: a buffer that became too small is asked for again.
    while (size != 0) {
        std::vector<wchar_t> buffer(size, L'\0');
        const DWORD written = ::GetFullPathNameW(path.c_str(), size, buffer.data(), nullptr);
        if (written == 0)
            return false;
        if (written < size) {
            path.assign(buffer.data());
            return true;
        }
        size = written;
    }
    return false;
}

std::wstring ToLongPath(const std::wstring& path) {
    if (IsRelativePath(path) || IsLongPath(path) || IsUncPath(path))
        return path;
    if (HasDrivePrefix(path))
        return LongPathPrefix + NormalizeComponents(CollapseSeparators(path));
    // Rooted on the current drive ('\x') or two leading separators that are not
    // both backslashes ('//srv/x'): the file functions read these as they stand.
    return path;
}

std::wstring RemoveLongPathPrefix(const std::wstring& path) {
    if (HasLongUncPrefix(path))
        return UncPrefix + path.substr(LongUncPrefix.size());
    if (HasLongPathPrefix(path))
        return path.substr(LongPathPrefix.size());
    return path;
}

}  // namespace Detail

std::wstring GetRootName(const std::wstring& path) {
    if (Detail::HasDriveOrRootSlash(path)) {
        if (Detail::IsSlash(path[0]))
            return Detail::BackSlash;
        if (path.size() > 2 && Detail::IsSlash(path[2]))
            return path.substr(0, 3);
        return path.substr(0, 2);
    }
    if (IsUncPath(path))
        return Detail::UncPrefix;
    return std::wstring();
}

bool IsRooted(const std::wstring& path) {
    return Detail::HasDriveOrRootSlash(path) || IsUncPath(path);
}

bool IsUncPath(const std::wstring& path) {
    return path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
}

bool IsRelativePath(const std::wstring& path) {
    if (path.size() >= 2 && Detail::IsSlash(path[0]) && Detail::IsSlash(path[1]))
        return false;
    if (path.size() >= 3 && HasDrivePrefix(path) && Detail::IsSlash(path[2]))
        return false;
    if (!path.empty() && Detail::IsSlash(path[0]))
        return false;
    return true;
}

std::wstring AppendPath(const std::wstring& folder, const std::wstring& name) {
    if (name.empty())
        return folder;
    std::wstring result(folder);
    if (!Detail::EndsWithChar(folder, L'\\') && !Detail::EndsWithChar(folder, L'/'))
        result += L'\\';
    if (Detail::IsSlash(name[0]))
        result.append(name, 1, std::wstring::npos);
    else
        result += name;
    return result;
}

std::wstring GetFileName(const std::wstring& path) {
    const std::wstring::size_type pos = Detail::FindLastSeparator(path);
    return pos == std::wstring::npos ? path : path.substr(pos + 1);
}

std::wstring GetDirectoryName(const std::wstring& path) {
    const std::wstring::size_type pos = Detail::FindLastSeparator(path);
    return pos == std::wstring::npos ? std::wstring() : path.substr(0, pos);
}

std::wstring GetBaseName(const std::wstring& path) {
    const std::wstring name = GetFileName(path);
    const std::wstring::size_type dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring GetExtension(const std::wstring& path) {
    const std::wstring name = GetFileName(path);
    const std::wstring::size_type dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

void SplitNameAndExtension(const std::wstring& name, std::wstring& base, std::wstring& extension) {
    const std::wstring::size_type dot = name.rfind(L'.');
    if (dot == std::wstring::npos) {
        base = name;
        return;
    }
    // Copies first: name may be one of the outputs.
    std::wstring before = name.substr(0, dot);
    std::wstring after = name.substr(dot + 1);
    base.swap(before);
    extension.swap(after);
}

std::wstring GetParentPath(const std::wstring& path) {
    if (path.size() <= GetRootName(path).size())
        return std::wstring();
    const std::wstring::size_type pos = Detail::FindLastSeparator(path);
    return pos == std::wstring::npos ? std::wstring() : path.substr(0, pos);
}

std::wstring NormalizeDirectoryPath(const std::wstring& path) {
    std::wstring result(path);
    StringTools::ReplaceChar(result, L'/', L'\\');
    // Never past the root: 'C:' would name the current folder of drive C.
    const std::wstring::size_type rootLength = GetRootName(result).size();
    while (result.size() > rootLength && result.back() == L'\\')
        result.pop_back();
    return result;
}

std::wstring AbbreviateMiddle(const std::wstring& text, unsigned maximum) {
    if (text.size() <= maximum)
        return text;
    static const wchar_t dots[] = L"...";
    // No room for text beside the dots: as many dots as fit.
    if (maximum < 3)
        return std::wstring(dots, maximum);
    const std::wstring::size_type half = (maximum - 3) / 2;
    return text.substr(0, half) + dots + text.substr(text.size() - half);
}

bool HasLongPathPrefix(const std::wstring& path) {
    return StringTools::StartsWith(path, Detail::LongPathPrefix);
}

bool HasDevicePrefix(const std::wstring& path) {
    return HasLongPathPrefix(path) || StringTools::StartsWith(path, L"\\\\.\\");
}

bool HasLongUncPrefix(const std::wstring& path) {
    return StringTools::StartsWithNoCase(path, Detail::LongUncPrefix);
}

bool IsLongPath(const std::wstring& path) {
    return HasLongPathPrefix(path);
}

std::wstring ToLongPath(const std::wstring& path) {
    return Detail::ToLongPath(path);
}

std::wstring RemoveLongPathPrefix(const std::wstring& path) {
    return Detail::RemoveLongPathPrefix(path);
}

std::wstring GetFullLongPath(const std::wstring& path) {
    // "\\?\UNC\" begins with "\\?\" too; neither form is resolved again.
    if (HasLongPathPrefix(path))
        return path;
    std::wstring full(path);
    if (!Detail::MakeFullPath(full))
        return std::wstring();
    if (IsUncPath(full))
        return Detail::LongUncPrefix + full.substr(Detail::UncPrefix.size());
    return Detail::LongPathPrefix + full;
}

}  // namespace FileTools
}  // namespace Tools
