#include "tools/SystemTools.h"

#include <windows.h>
#include <sensapi.h>
#include <wininet.h>

namespace Tools {
namespace SystemTools {

bool IsNetworkAvailable() {
    DWORD flags = 0;
    // IsNetworkAlive leaves the last-error value as it was when it succeeds, so a
    // stale value from an earlier call would read as its failure.
    ::SetLastError(0);
    const BOOL alive = ::IsNetworkAlive(&flags);
    if (::GetLastError() != 0)
        return false;
    return alive == TRUE;
}

bool IsInternetConnected() {
    if (!IsNetworkAvailable())
        return false;
    DWORD flags = 0;
    return ::InternetGetConnectedState(&flags, 0) == TRUE;
}

}  // namespace SystemTools
}  // namespace Tools
