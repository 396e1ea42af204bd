#include "tools/StringTools.h"

#include <windows.h>

#include <algorithm>
#include <locale>
#include <new>
#include <vector>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/algorithm/string/trim.hpp>

namespace Tools {
namespace StringTools {

namespace {

wchar_t FoldAsciiLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// A length that the scratch buffer or the output cannot hold is a lack of
// memory, not a logic error of the caller.
template <class Buffer, class Out>
void CheckRoom(std::size_t length, const Out& out) {
    if (length > Buffer().max_size() || length > out.max_size())
        throw std::bad_alloc();
}

// The converted text ends at the count the system returned: a multi-byte
// sequence cut at the end of the input can swallow the terminating NUL, and
// nothing after the count belongs to the text. Within the count it ends at the
// first NUL.
template <class Char, class Out>
void AssignConverted(const std::vector<Char>& buffer, int converted, Out& out) {
    const Char* begin = buffer.data();
    const Char* end = begin + converted;
    out.assign(begin, std::find(begin, end, Char(0)));
}

}  // namespace

namespace Detail {

bool HasLoneSurrogate(const wchar_t* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (c >= 0xDC00 && c <= 0xDFFF)
            return true;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == length || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return true;
            ++i;
        }
    }
    return false;
}

bool WideToMultiByte(const std::wstring& in, std::string& out, unsigned int codePage) {
    // UTF-8 must not silently turn a lone surrogate into U+FFFD: a URL or name
    // converted that way would name something else. The system refuses one
    // itself only when asked with a flag that systems before Vista reject for
    // every text, so the text is checked here, up to the NUL where the
    // conversion ends. The ANSI code page keeps the system's best-fit and
    // default-character substitution.
    if (codePage == CP_UTF8 && HasLoneSurrogate(in.c_str(), std::char_traits<wchar_t>::length(in.c_str()))) {
        ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return false;
    }
    const int length = ::WideCharToMultiByte(codePage, 0, in.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (length == 0)
        return false;
    CheckRoom<std::vector<char>>(static_cast<std::size_t>(length), out);
    out.reserve(static_cast<std::size_t>(length));
    std::vector<char> buffer(static_cast<std::size_t>(length), '\0');
    const int converted =
        ::WideCharToMultiByte(codePage, 0, in.c_str(), -1, buffer.data(), length, nullptr, nullptr);
    if (converted == 0)
        return false;
    AssignConverted(buffer, converted, out);
    return true;
}

bool MultiByteToWide(const std::string& in, std::wstring& out, unsigned int codePage) {
    const int length = ::MultiByteToWideChar(codePage, 0, in.c_str(), -1, nullptr, 0);
    if (length == 0)
        return false;
    CheckRoom<std::vector<wchar_t>>(static_cast<std::size_t>(length), out);
    out.reserve(static_cast<std::size_t>(length));
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length), L'\0');
    const int converted = ::MultiByteToWideChar(codePage, 0, in.c_str(), -1, buffer.data(), length);
    if (converted == 0)
        return false;
    AssignConverted(buffer, converted, out);
    return true;
}

bool CharEqualNoCase::operator()(wchar_t a, wchar_t b) const {
    return FoldAsciiLetter(a) == FoldAsciiLetter(b);
}

}  // namespace Detail

bool TryConvertToUtf8(const std::wstring& in, std::string& out) {
    return Detail::WideToMultiByte(in, out, CP_UTF8);
}

bool TryConvertToUtf16(const std::string& in, std::wstring& out) {
    return Detail::MultiByteToWide(in, out, CP_UTF8);
}

bool TryConvertToAnsi(const std::wstring& in, std::string& out) {
    return Detail::WideToMultiByte(in, out, CP_ACP);
}

bool TryConvertFromAnsi(const std::string& in, std::wstring& out) {
    return Detail::MultiByteToWide(in, out, CP_ACP);
}

std::string ConvertToUtf8(const std::wstring& in) {
    std::string out;
    if (in.empty())
        return out;
    if (!TryConvertToUtf8(in, out)) {
        const unsigned long lastError = ::GetLastError();
        Error e;
        e << ErrorInfo::ErrorCodeInfo(lastError)
          << ErrorInfo::ErrorCodeDescriptionInfo("Error converting from tstring to std::string (utf16->utf8)");
        BOOST_THROW_EXCEPTION(e);
    }
    return out;
}

std::wstring ConvertToUtf16(const std::string& in) {
    std::wstring out;
    if (in.empty())
        return out;
    if (!TryConvertToUtf16(in, out)) {
        const unsigned long lastError = ::GetLastError();
        Error e;
        e << ErrorInfo::ErrorCodeInfo(lastError)
          << ErrorInfo::ErrorCodeDescriptionInfo("Error converting from std::string to tstring (utf8->utf16)");
        BOOST_THROW_EXCEPTION(e);
    }
    return out;
}

void ToLower(std::wstring& s) { boost::algorithm::to_lower(s, std::locale()); }

void ToUpper(std::wstring& s) { boost::algorithm::to_upper(s, std::locale()); }

void TrimLeft(std::wstring& s) { boost::algorithm::trim_left(s, std::locale()); }

void TrimRight(std::wstring& s) { boost::algorithm::trim_right(s, std::locale()); }

void Trim(std::wstring& s) { boost::algorithm::trim(s, std::locale()); }

void TrimLeft(std::wstring& s, wchar_t ch) {
    s.erase(0, s.find_first_not_of(ch));
}

void TrimRight(std::wstring& s, wchar_t ch) {
    const std::wstring::size_type last = s.find_last_not_of(ch);
    if (last == std::wstring::npos)
        s.clear();
    else
        s.erase(last + 1);
}

void Trim(std::wstring& s, wchar_t ch) {
    TrimLeft(s, ch);
    TrimRight(s, ch);
}

void ReplaceAll(std::wstring& s, const std::wstring& what, const std::wstring& with, bool caseSensitive) {
    if (caseSensitive)
        boost::algorithm::replace_all(s, what, with);
    else
        boost::algorithm::ireplace_all(s, what, with, std::locale());
}

void ReplaceChar(std::wstring& s, wchar_t from, wchar_t to) {
    std::replace(s.begin(), s.end(), from, to);
}

void ReplaceIllegalFileNameChars(std::wstring& s, const std::wstring& with) {
    static const wchar_t illegal[] = L"\\/:*?\"<>|";
    for (const wchar_t* c = illegal; *c; ++c)
        ReplaceAll(s, std::wstring(1, *c), with, true);
}

int CompareNoCase(const std::wstring& a, const std::wstring& b) {
    // As NUL-terminated strings: c_str() supplies the terminator, and a NUL in
    // either ends the comparison.
    const wchar_t* pa = a.c_str();
    const wchar_t* pb = b.c_str();
    for (;; ++pa, ++pb) {
        const unsigned int ca = static_cast<unsigned short>(FoldAsciiLetter(*pa));
        const unsigned int cb = static_cast<unsigned short>(FoldAsciiLetter(*pb));
        if (ca != cb)
            return static_cast<int>(ca) - static_cast<int>(cb);
        if (ca == 0)
            return 0;
    }
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

std::wstring::size_type FindNoCase(const std::wstring& str, const std::wstring& what,
                                   std::wstring::size_type pos) {
    if (pos > str.size())
        return std::wstring::npos;
    const std::wstring::const_iterator found =
        std::search(str.begin() + static_cast<std::ptrdiff_t>(pos), str.end(), what.begin(), what.end(),
                    Detail::CharEqualNoCase());
    if (found == str.end() && !what.empty())
        return std::wstring::npos;
    return static_cast<std::wstring::size_type>(found - str.begin());
}

bool StartsWithNoCase(const std::wstring& s, const std::wstring& prefix) {
    // In the manner of CompareNoCase over prefix.size() code units: s's terminator
    // ends the walk before it can run past s.
    const wchar_t* ps = s.c_str();
    const wchar_t* pp = prefix.c_str();
    for (std::wstring::size_type i = 0; i < prefix.size(); ++i) {
        const wchar_t cs = FoldAsciiLetter(ps[i]);
        const wchar_t cp = FoldAsciiLetter(pp[i]);
        if (cs != cp)
            return false;
        if (cs == L'\0')
            return true;
    }
    return true;
}

bool StartsWith(const std::wstring& s, const std::wstring& prefix) {
    return prefix.size() <= s.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace StringTools
}  // namespace Tools
