/*
 * Finds the defects of a single file name as character ranges and patches those ranges in a copy.
 * Each check builds its own list, which stays a null pointer until the first defect is appended,
 * so callers can test the pointer alone. The replacements rerun the matching check on the name
 * they get and overwrite the ranges it reports, one character for one, so the positions stay valid
 * and the length does not change. A name that is too long is reported but has no replacement here.
 */
#include "tools/FileNameCheck.h"

#include <algorithm>

#include "tools/PathSyntax.h"
#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {

namespace Detail {

const wchar_t* const ReservedDeviceNames[ReservedDeviceNameCount] = {
    L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3", L"COM4",
    L"COM5", L"COM6", L"COM7", L"COM8", L"COM9", L"LPT1", L"LPT2", L"LPT3",
    L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9"};

bool IsNotSpaceOrDot(wchar_t c) { return c != L' ' && c != L'.'; }

bool IsTooLongName(const std::wstring& name) { return name.size() > MaxFileNameLength; }

bool NameEqualNoCase::operator()(const std::wstring& candidate) const {
    return StringTools::EqualNoCase(m_name, candidate);
}

}  // namespace Detail

namespace {

// The list is allocated with the first defect, which keeps the rule that a non-null list is not
// empty; the replacements rely on it when they call front().
void Append(NameErrorList& list, NameErrorType type, std::size_t position, std::size_t count) {
    if (!list)
        list = std::make_shared<std::vector<CNameError>>();
    list->push_back(CNameError(type, static_cast<std::uint32_t>(position), static_cast<std::uint32_t>(count)));
}

}  // namespace

bool IsLegalFileNameChar(wchar_t c) {
    switch (c) {
    case L'<': case L'>': case L':': case L'"': case L'/':
    case L'\\': case L'|': case L'?': case L'*':
        return false;
    default:
        return c > 31;
    }
}

bool IsReservedDeviceName(const std::wstring& text) {
    const Detail::NameEqualNoCase matches(text);
    const wchar_t* const* end = Detail::ReservedDeviceNames + Detail::ReservedDeviceNameCount;
    return std::find_if(Detail::ReservedDeviceNames, end,
                        [&matches](const wchar_t* entry) { return matches(entry); }) != end;
}

NameErrorList CheckIllegalChars(const std::wstring& name) {
    NameErrorList list;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!IsLegalFileNameChar(name[i]))
            Append(list, NameErrorType::IllegalChar, i, 1);
    }
    return list;
}

// k counts matching characters back from the end, and the test against size() stops it when the
// whole name is spaces and dots. For "ab. " k ends at 2, giving position 2 and count 2.
NameErrorList CheckTrailingSpacesAndDots(const std::wstring& name) {
    NameErrorList list;
    std::size_t k = 0;
    while (k < name.size() && !Detail::IsNotSpaceOrDot(name[name.size() - 1 - k]))
        ++k;
    if (k != 0)
        Append(list, NameErrorType::TrailingSpacesOrDots, name.size() - k, k);
    return list;
}

NameErrorList CheckReservedName(const std::wstring& name) {
    NameErrorList list;
    const std::wstring base = GetBaseName(name);
    if (IsReservedDeviceName(base))
        Append(list, NameErrorType::ReservedDeviceName, 0, base.size());
    return list;
}

// The range is the part beyond the limit: 300 characters give position 255 and count 45, while
// exactly 255 pass.
NameErrorList CheckNameLength(const std::wstring& name) {
    NameErrorList list;
    if (Detail::IsTooLongName(name))
        Append(list, NameErrorType::NameTooLong, Detail::MaxFileNameLength,
               name.size() - Detail::MaxFileNameLength);
    return list;
}

std::wstring ReplaceIllegalChars(const std::wstring& name, wchar_t c) {
    std::wstring result(name);
    if (NameErrorList list = CheckIllegalChars(name)) {
        for (const CNameError& e : *list)
            result[e.position] = c;
    }
    return result;
}

std::wstring ReplaceTrailingSpacesAndDots(const std::wstring& name, wchar_t c) {
    NameErrorList list = CheckTrailingSpacesAndDots(name);
    if (!list)
        return name;
    const CNameError& e = list->front();
    return name.substr(0, e.position) + std::wstring(e.count, c);
}

// Overwrites the base name alone, so 'con.txt' with '-' becomes '---.txt'.
std::wstring ReplaceReservedName(const std::wstring& name, wchar_t c) {
    NameErrorList list = CheckReservedName(name);
    if (!list)
        return name;
    const CNameError& e = list->front();
    return std::wstring(e.count, c) + name.substr(e.count);
}

}  // namespace FileTools
}  // namespace Tools
