#pragma once
// Small questions about the running system and the calling thread.
#include <cstdint>
#include <string>

namespace Tools {
namespace SystemTools {

bool IsCurrentThreadGui();
// Empty when the name cannot be read.
std::wstring GetCurrentUserName();
std::uint32_t GetProcessorCount();
// The system's text for the code, closing line break included, its inserts
// left as they stand ("%1"); empty when the system has none.
std::wstring GetSystemErrorMessage(std::uint32_t code);
// A new GUID in its 38-character braced form; empty when none can be made.
std::wstring CreateGuidString();

}  // namespace SystemTools
}  // namespace Tools
