#pragma once
// The relative identifier of the process's user.
#include <string>

namespace Tools {
namespace SystemTools {

// The last sub-authority of the user's SID in decimal; empty on failure.
std::wstring GetCurrentUserRid();

}  // namespace SystemTools
}  // namespace Tools
