/*
 * Assembles a file name from its parts, repairs it, and probes the disk with numbered variants
 * until one is free. A name is first cut to the length limit and then repaired; since the repairs
 * keep the length, the limit still holds afterwards. The search calls the same repair for each
 * number and turns its complaint about overlong decorations into the end of the series. On the way
 * out, errors of the family are caught by reference, given the folder and rethrown.
 */
#include "tools/FileNameFixing.h"

#include <cstdint>

#include "tools/Existence.h"
#include "tools/FileNameCheck.h"
#include "tools/FileToolsError.h"
#include "tools/FileToolsErrorInfo.h"

namespace Tools {
namespace FileTools {

namespace Detail {

namespace {

std::wstring Assemble(const std::wstring& prefix, const std::wstring& root, const std::wstring& suffix,
                      const std::wstring& ext) {
    std::wstring name = prefix + root + suffix;
    if (!ext.empty()) {
        name += L'.';
        name += ext;
    }
    return name;
}

}  // namespace

std::wstring DecorateFileName(const std::wstring& prefix, const std::wstring& root,
                              const std::wstring& suffix, const std::wstring& ext) {
    std::wstring name = Assemble(prefix, root, suffix, ext);
    if (name.size() <= MaxFileNameLength)
        return name;
    // With a root of 260 characters, suffix "(2)" and extension "txt" the name has 267, so excess
    // is 12, keep is 248 and the result is exactly 255. Comparing before subtracting keeps the
    // unsigned value from wrapping when the root is shorter than the excess.
    const std::size_t excess = name.size() - MaxFileNameLength;
    const std::size_t keep = root.size() > excess ? root.size() - excess : 0;
    return Assemble(prefix, root.substr(0, keep), suffix, ext);
}

}  // namespace Detail

std::wstring FixNameErrors(const std::wstring& root, wchar_t c, const std::wstring& ext,
                           const std::wstring& suffix, const std::wstring& prefix) {
    using namespace ErrorInfo;
    // c must itself pass the checks it is used to satisfy, or a replacement would put a new defect
    // into the name.
    if (!IsLegalFileNameChar(c) || !Detail::IsNotSpaceOrDot(c)) {
        IllegalCorrectiveChar e;
        e << IllegalFileNameCharInfo(c) << FileNamePrefixInfo(prefix) << FileNameRootInfo(root)
          << FileNameSuffixInfo(suffix) << FileNameExtInfo(ext);
        BOOST_THROW_EXCEPTION(e);
    }
    const std::size_t decoration = prefix.size() + suffix.size() + (ext.empty() ? 0 : 1 + ext.size());
    // Cutting the root cannot help once the decorations alone exceed the limit, and
    // DecorateFileName depends on this having been ruled out.
    if (decoration > Detail::MaxFileNameLength) {
        TooLongFileNameDecor e;
        e << FileNamePrefixInfo(prefix) << FileNameRootInfo(root) << FileNameSuffixInfo(suffix)
          << FileNameExtInfo(ext);
        BOOST_THROW_EXCEPTION(e);
    }
    if (root.size() + decoration == 0) {
        EmptyFileName e;
        BOOST_THROW_EXCEPTION(e);
    }
    std::wstring name = Detail::DecorateFileName(prefix, root, suffix, ext);
    // Separators are replaced before the reserved-name test takes the base name,
    // and a trailing dot replaced first can make a name unreserved ('CON.').
    name = ReplaceIllegalChars(name, c);
    name = ReplaceTrailingSpacesAndDots(name, c);
    name = ReplaceReservedName(name, c);
    return name;
}

namespace {

std::wstring WithoutTrailingBackslash(const std::wstring& folder) {
    if (!folder.empty() && folder.back() == L'\\')
        return folder.substr(0, folder.size() - 1);
    return folder;
}

std::wstring ChooseVariant(const std::wstring& folderText, const std::wstring& root, wchar_t c,
                           const std::wstring& ext) {
    std::wstring name = FixNameErrors(root, c, ext, std::wstring(), std::wstring());
    if (!PathExists(folderText + L'\\' + name))
        return name;
    // Each variant is built anew from root, because a longer number leaves less room for it. With
    // an extension of 251 characters "(9)" still fits at 255, while "(10)" makes 256 and ends the
    // series.
    for (std::int32_t n = 2; n < INT32_MAX; ++n) {
        const std::wstring suffix = L"(" + std::to_wstring(n) + L")";
        try {
            name = FixNameErrors(root, c, ext, suffix, std::wstring());
        } catch (const TooLongFileNameDecor&) {
            FileNameVariantsHaveRunOut e;
            BOOST_THROW_EXCEPTION(e);
        }
        if (!PathExists(folderText + L'\\' + name))
            return name;
    }
    FileNameVariantsHaveRunOut e;
    BOOST_THROW_EXCEPTION(e);
}

}  // namespace

std::wstring ChooseName(const std::wstring& folder, const std::wstring& root, wchar_t c,
                        const std::wstring& ext) {
    using namespace ErrorInfo;
    try {
        return ChooseVariant(WithoutTrailingBackslash(folder), root, c, ext);
    } catch (FileNameVariantsHaveRunOut& e) {
        e << DestinationDirectoryInfo(folder) << FileNamePrefixInfo(std::wstring()) << FileNameRootInfo(root)
          << FileNameSuffixInfo(std::wstring()) << FileNameExtInfo(ext);
        throw;
    } catch (Error& e) {
        e << DestinationDirectoryInfo(folder);
        throw;
    }
}

std::wstring ChoosePath(const std::wstring& folder, const std::wstring& root, wchar_t c,
                        const std::wstring& ext) {
    const std::wstring name = ChooseName(folder, root, c, ext);
    return WithoutTrailingBackslash(folder) + L'\\' + name;
}

}  // namespace FileTools
}  // namespace Tools
