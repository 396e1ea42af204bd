#pragma once
// Where the system's folders and the process's executable lie.
#include <cstdint>
#include <string>

namespace Tools {
namespace SystemTools {

// The folder of a CSIDL number, not created when missing; empty on failure.
std::wstring GetSpecialFolder(int csidl);
std::wstring GetDesktopDirectory();
// With the system's trailing backslash; empty on failure.
std::wstring GetTempDirectory();
// Empty on failure.
std::wstring GetSystem32Directory();

// The executable's full path into path; 0 on success, otherwise the Windows
// error code with path unchanged. Paths of any length are read whole.
std::uint32_t GetModulePath(std::wstring& path);
// The executable's folder with its trailing backslash into directory; empty
// when the path cannot be had.
void GetModuleDirectory(std::wstring& directory);

}  // namespace SystemTools
}  // namespace Tools
