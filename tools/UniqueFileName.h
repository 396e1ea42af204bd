#pragma once
// A name in a folder that no file or folder has yet, made from the clock.
#include <cstdint>
#include <string>

namespace Tools {
namespace SystemTools {

// directory (trailing separators dropped), a backslash, prefix, then the UTC
// seconds and a millisecond counter in upper-case hex; the counter goes up
// while the name is taken; a name longer than 259 characters is passed over.
// Empty when every counter value gives a name that is taken or does not fit.
std::wstring MakeUniqueFileName(const std::wstring& directory, const std::wstring& prefix);

namespace Detail {

// MakeUniqueFileName from a given clock reading.
std::wstring MakeUniqueFileName(const std::wstring& directory, const std::wstring& prefix,
                                std::uint32_t seconds, std::uint16_t milliseconds);

}  // namespace Detail

}  // namespace SystemTools
}  // namespace Tools
