#pragma once
#include <windows.h>

#include <string>

namespace Window {

// String resource id of this module; empty when there is none.
std::wstring LoadResourceString(UINT id);

}  // namespace Window
