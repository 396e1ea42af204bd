#pragma once
// A name in a folder that no file or folder has yet, made from the clock.
#include <cstdint>
#include <string>

namespace Tools {
namespace SystemTools {

// directory (trailing separators dropped), a backslash, prefix, then the UTC
// seconds and a millisecond counter in upper-case hex; the counter goes up
// while the name is taken. Empty when the name would not fit in 259
// characters or every counter value is taken.
std::wstring MakeUniqueFileName(const std::wstring& directory, const std::wstring& prefix);

namespace Detail {

// MakeUniqueFileName from a given clock reading.
std::wstring MakeUniqueFileName(const std::wstring& directory, const std::wstring& prefix,
                                std::uint32_t seconds, std::uint16_t milliseconds);

}  // namespace Detail

}  // namespace SystemTools
}  // namespace Tools
