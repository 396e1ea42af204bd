/*
 * Both tests rest on one attribute query; the folder test also looks at the directory bit.
 */
#include "tools/Existence.h"

#include <windows.h>

#include "tools/PathSyntax.h"

namespace Tools {
namespace FileTools {

bool PathExists(const std::wstring& path) {
    return ::GetFileAttributesW(ToLongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool DirectoryExists(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(ToLongPath(path).c_str());
    // INVALID_FILE_ATTRIBUTES has the directory bit set too, so it must be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace FileTools
}  // namespace Tools
