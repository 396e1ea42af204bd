#pragma once
// Building valid file names from parts, and choosing one that is still free in
// a folder. Extensions are passed without their dot.
#include <string>

namespace Tools {
namespace FileTools {

// prefix + root + suffix (+ '.' + ext), kept within 255 characters by cutting the
// root, then repaired with c. Throws IllegalCorrectiveChar (c illegal, ' ' or '.'),
// TooLongFileNameDecor (prefix, suffix and dotted extension above 255 characters)
// or EmptyFileName (nothing at all to build from).
std::wstring FixNameErrors(const std::wstring& root, wchar_t c, const std::wstring& ext,
                           const std::wstring& suffix, const std::wstring& prefix);

// The first of root.ext, root(2).ext, root(3).ext, ... (each fixed with c) that
// does not exist in folder. Nothing is created: the answer is only a snapshot.
// Throws FileNameVariantsHaveRunOut when the series ends, and passes on the errors
// of FixNameErrors; every Error leaving here carries the folder as
// DestinationDirectoryTag.
std::wstring ChooseName(const std::wstring& folder, const std::wstring& root, wchar_t c,
                        const std::wstring& ext);
// The folder (without one trailing backslash) joined with ChooseName's answer.
std::wstring ChoosePath(const std::wstring& folder, const std::wstring& root, wchar_t c,
                        const std::wstring& ext);

namespace Detail {

// prefix + root + suffix (+ '.' + ext); when that exceeds 255 characters the
// root alone is cut at its end. The caller keeps the decorations within 255.
std::wstring DecorateFileName(const std::wstring& prefix, const std::wstring& root,
                              const std::wstring& suffix, const std::wstring& ext);

}  // namespace Detail
}  // namespace FileTools
}  // namespace Tools
