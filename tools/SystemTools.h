#pragma once
// System information. Reports failure through its results and never throws.
#include "tools/SystemError.h"

namespace Tools {
namespace SystemTools {

// True when SENS reports a live network and the call left no error. Asks anew
// on every call.
bool IsNetworkAvailable();
// True when IsNetworkAvailable is and WinINet reports an Internet connection.
bool IsInternetConnected();

}  // namespace SystemTools
}  // namespace Tools
