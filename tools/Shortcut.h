#pragma once
// Shell shortcuts. COM must be initialised on the calling thread.
#include <string>

namespace Tools {
namespace SystemTools {

// Saves a shortcut at linkPath to targetPath, working in the target's folder.
// False when any step fails.
bool CreateShortcut(const std::wstring& linkPath, const std::wstring& targetPath,
                    const std::wstring& description);

}  // namespace SystemTools
}  // namespace Tools
