#pragma once
// Text conversion between UTF-16 and UTF-8 or the ANSI code page, case change,
// trimming, replacing, and comparison that folds only the letters A to Z.
#include <string>

#include "tools/StringToolsError.h"

namespace Tools {
namespace StringTools {

// Conversion that reports failure by its result: false leaves out as it was.
// Input ends at its first NUL. Invalid UTF-16 (a lone surrogate) fails the
// conversions to UTF-8; the ANSI conversion substitutes what the code page lacks.
bool TryConvertToUtf8(const std::wstring& in, std::string& out);
bool TryConvertToUtf16(const std::string& in, std::wstring& out);
bool TryConvertToAnsi(const std::wstring& in, std::string& out);
bool TryConvertFromAnsi(const std::string& in, std::wstring& out);

// Throwing forms: Error with ErrorInfo::ErrorCodeInfo (the last-error value)
// and ErrorInfo::ErrorCodeDescriptionInfo.
std::string ConvertToUtf8(const std::wstring& in);
std::wstring ConvertToUtf16(const std::string& in);

// Case change and trimming in place, with the global locale.
void ToLower(std::wstring& s);
void ToUpper(std::wstring& s);
void TrimLeft(std::wstring& s);
void TrimRight(std::wstring& s);
void Trim(std::wstring& s);
// Remove every copy of ch at the start, the end, or both.
void TrimLeft(std::wstring& s, wchar_t ch);
void TrimRight(std::wstring& s, wchar_t ch);
void Trim(std::wstring& s, wchar_t ch);

// Replacing in place; replaced text is not scanned again. Without caseSensitive,
// characters match when the global locale's upper-case forms are equal.
void ReplaceAll(std::wstring& s, const std::wstring& what, const std::wstring& with,
                bool caseSensitive);
void ReplaceChar(std::wstring& s, wchar_t from, wchar_t to);
// Replaces each of \ / : * ? " < > | (in this order, one pass each) by with.
void ReplaceIllegalFileNameChars(std::wstring& s, const std::wstring& with);

// Comparison and search folding only A to Z onto a to z. CompareNoCase and
// StartsWithNoCase stop at a NUL inside a string.
int CompareNoCase(const std::wstring& a, const std::wstring& b);
bool EqualNoCase(const std::wstring& a, const std::wstring& b);
// Position from the start of str of the first occurrence at or after pos, or npos
// (also for pos beyond the end).
std::wstring::size_type FindNoCase(const std::wstring& str, const std::wstring& what,
                                   std::wstring::size_type pos);
bool StartsWithNoCase(const std::wstring& s, const std::wstring& prefix);
bool StartsWith(const std::wstring& s, const std::wstring& prefix);

namespace Detail {

// The workers behind the Try functions (code page CP_UTF8 or CP_ACP).
bool WideToMultiByte(const std::wstring& in, std::string& out, unsigned int codePage);
bool MultiByteToWide(const std::string& in, std::wstring& out, unsigned int codePage);

// True when the first length units of text hold a surrogate that is not part of
// a pair: a high one not followed by a low one (also at the end), or a low one
// not preceded by a high one. UTF-8 cannot represent such a unit.
bool HasLoneSurrogate(const wchar_t* text, std::size_t length);

// The character predicate of FindNoCase.
struct CharEqualNoCase {
    bool operator()(wchar_t a, wchar_t b) const;
};

}  // namespace Detail
}  // namespace StringTools
}  // namespace Tools
