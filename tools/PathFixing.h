#pragma once
// Repairing every component of a whole path so that each can serve as a name.
#include <cstdint>
#include <string>

namespace Tools {
namespace FileTools {

// Keeps the root part as written and repairs each component after it: illegal
// characters (':' included) become '-', white space around a component goes, a
// reserved device name becomes "-", a trailing space or dot becomes '-'. Runs of
// separators collapse into one backslash. Throws FilePathNameError when the root
// part is malformed (see Detail::GetPosAfterRoot).
std::wstring FixPathErrors(const std::wstring& path);

namespace Detail {

// index + 2 when a letter and a colon stand at index; otherwise throws
// FilePathNameError with the path.
std::uint32_t GetPosAfterDriveName(const std::wstring& path, std::uint32_t index);
// The length of the path's root part ("\\?\UNC\", "\\?\X:", "\\", "\", "X:"),
// 0 for a relative path.
std::uint32_t GetPosAfterRoot(const std::wstring& path);
// Repairs one component in place.
void FixPathComponent(std::wstring& component);

}  // namespace Detail
}  // namespace FileTools
}  // namespace Tools
