#pragma once
#include <windows.h>

namespace Window {

// The module that holds this code and therefore its resources: Brisomel.dll,
// or the program that links the code and the resources statically.
HINSTANCE ModuleInstance();

}  // namespace Window
