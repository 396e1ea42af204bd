#pragma once
// The folder of a loaded module's file.
#include <windows.h>

#include <string>

namespace Tools {
namespace FileTools {

// Without a trailing backslash; module 0 is the process's executable. Empty when
// the name cannot be had.
std::wstring GetModuleDirectory(HMODULE module = nullptr);

}  // namespace FileTools
}  // namespace Tools
