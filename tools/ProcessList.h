#pragma once
// Finding running processes by executable name and ending them.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {
namespace SystemTools {

// Replaces ids by the ids of every process whose executable name equals
// either name, ignoring case, in snapshot order. An empty name matches nothing.
void FindProcessesByName(const std::wstring& firstName, const std::wstring& secondName,
                         std::vector<std::uint32_t>& ids);
// Ends the process with exit code 0 without waiting for it; id 0 and every
// failure do nothing.
void TerminateProcessById(std::uint32_t id);

}  // namespace SystemTools
}  // namespace Tools
