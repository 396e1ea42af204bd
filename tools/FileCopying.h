#pragma once
// Copying a file into a folder under a name that is still free there.
#include <string>

namespace Tools {
namespace FileTools {

// Copies file into folder (created when missing) as base.ext, base(2).ext, ...:
// the first such name, with illegal characters replaced by '-', that is free.
// An existing file is never overwritten. Answers the path of the copy. Throws
// FileCopyingError when the folder cannot be made or the copy fails, and passes
// on the name errors of ChoosePath.
std::wstring CopyFileInto(const std::wstring& file, const std::wstring& folder);

}  // namespace FileTools
}  // namespace Tools
