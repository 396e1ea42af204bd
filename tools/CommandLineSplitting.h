#pragma once
// Splitting a command line into its arguments.
#include <string>
#include <vector>

namespace Tools {
namespace SystemTools {

// Arguments separated by blanks (not tabs); quotation marks group, and
// backslashes escape only before a quotation mark.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

}  // namespace SystemTools
}  // namespace Tools
