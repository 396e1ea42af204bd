#pragma once
// Whether a path names something that is there. Paths are tested in long-path
// form. An object whose attributes cannot be read (access denied, sharing
// violation) counts as not there, so free-name searches end at it instead of
// seeing every candidate as taken.
#include <string>

namespace Tools {
namespace FileTools {

// The attributes of a file or folder of this path can be read.
bool PathExists(const std::wstring& path);
// A folder of this path is there.
bool DirectoryExists(const std::wstring& path);

}  // namespace FileTools
}  // namespace Tools
